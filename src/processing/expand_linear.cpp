// Linear kernel: straight segments between neighbouring raw samples, each of
// up to ceil(R) entries starting at its raw sample, written forward from the
// trigger sample to the end of the record and then backward down to work
// entry 1. Segments are written in order, so where two meet, the later
// segment's first entry (its raw sample) stands.
#include "processing/expansion_layout.h"

namespace sdk::processing {

namespace {

double slope(uint16_t from, uint16_t to, double ratio) {
    return static_cast<double>(static_cast<int>(to) - static_cast<int>(from)) / ratio;
}

// Entries first[0 .. count-1] = trunc(v + j * g) with j = j0, j0 + dj, ...
// (dj = +1 or -1): a loop of independent lanes, so it vectorises.
void writeRamp(uint16_t *first, int count, int j0, int dj, double v, double g) {
    if (count <= 2) { // the short segments of the small ratios, without the vector set-up
        first[0] = static_cast<uint16_t>(static_cast<int>(v + static_cast<double>(j0) * g));
        if (count == 2) {
            first[1] =
                static_cast<uint16_t>(static_cast<int>(v + static_cast<double>(j0 + dj) * g));
        }
        return;
    }
    for (int n = 0; n < count; ++n) {
        const double j = static_cast<double>(j0 + dj * n);
        first[n] = static_cast<uint16_t>(static_cast<int>(v + j * g));
    }
}

// Forward segment: work entries start + j for j in [0, length).
void forwardSegment(const WorkWindow &work, long start, long length, double v, double g) {
    const long jBegin = std::max<long>(0, work.lo() - start);
    const long jEnd = std::min<long>(length, work.hi() - start);
    if (jBegin >= jEnd) return;
    writeRamp(work.at(static_cast<int>(start + jBegin)), static_cast<int>(jEnd - jBegin),
              static_cast<int>(jBegin), +1, v, g);
}

// Backward segment: work entries start - j for j in [0, length), written in
// ascending order of the entry (descending j); no two of them coincide, so the
// order inside a segment does not matter.
void backwardSegment(const WorkWindow &work, long start, long length, double v, double g) {
    const long jBegin = std::max<long>(0, start - work.hi() + 1);
    const long jEnd = std::min<long>(length, start - work.lo() + 1);
    if (jBegin >= jEnd) return;
    writeRamp(work.at(static_cast<int>(start - (jEnd - 1))), static_cast<int>(jEnd - jBegin),
              static_cast<int>(jEnd - 1), -1, v, g);
}

void afterTrigger(const ExpansionGeometry &g, double ratio, const uint16_t *raw,
                  const WorkWindow &work) {
    const int length = segmentLength(ratio);
    const double segments = static_cast<double>(g.n - g.q) / ratio;
    uint16_t v = raw[g.p];
    for (long i = 0; static_cast<double>(i) < segments; ++i) {
        const uint16_t w = rawAt(raw, std::min<long>(g.p + 1 + i, kRawLength - 1));
        const long start = g.q + static_cast<long>(static_cast<double>(i) * ratio);
        // The segment stops before work entry N.
        forwardSegment(work, start, std::min<long>(length, g.n - start), v, slope(v, w, ratio));
        v = w;
    }
}

void beforeTrigger(const ExpansionGeometry &g, double ratio, const uint16_t *raw,
                   const WorkWindow &work) {
    const int length = segmentLength(ratio);
    const double segments = static_cast<double>(g.q) / ratio;
    uint16_t v = raw[g.p];
    for (long i = 0; static_cast<double>(i) < segments; ++i) {
        const uint16_t w = rawAt(raw, g.p - 1 - i);
        const long start = g.q - static_cast<long>(static_cast<double>(i) * ratio);
        // The segment stops before work entry 0.
        backwardSegment(work, start, std::min<long>(length, start), v, slope(v, w, ratio));
        v = w;
    }
}

} // namespace

void expandLinear(const ExpansionGeometry &g, double ratio, const uint16_t *raw,
                  const WorkWindow &work, VectorUnit) {
    work.clear();
    afterTrigger(g, ratio, raw, work);
    beforeTrigger(g, ratio, raw, work);
}

} // namespace sdk::processing
