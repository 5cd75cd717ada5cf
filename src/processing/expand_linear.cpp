// Linear kernel: straight segments between neighbouring raw samples, each of
// up to ceil(R) entries starting at its raw sample, written forward from the
// trigger sample to the end of the record and then backward down to work
// entry 1. Segments are written in order, so where two meet, the later
// segment's first entry (its raw sample) stands.
#include "processing/expansion_layout.h"

namespace sdk::processing {

namespace {

// One segment: entries start + direction * j = trunc(v + j * g) for j in
// [0, length), as far as they reach the expanded record.
void writeSegment(const WorkWindow &work, long start, int direction, long length, double v,
                  double g) {
    long jBegin = 0;
    long jEnd = length;
    if (direction > 0) {
        jBegin = std::max<long>(jBegin, work.lo() - start);
        jEnd = std::min<long>(jEnd, work.hi() - start);
    } else {
        jBegin = std::max<long>(jBegin, start - work.hi() + 1);
        jEnd = std::min<long>(jEnd, start - work.lo() + 1);
    }
    if (jBegin >= jEnd) return;
    uint16_t *first = work.at(static_cast<int>(start + direction * jBegin));
    const long count = jEnd - jBegin;
    if (direction > 0) {
        for (long n = 0; n < count; ++n) {
            const double j = static_cast<double>(jBegin + n);
            first[n] = static_cast<uint16_t>(static_cast<int>(v + j * g));
        }
    } else {
        for (long n = 0; n < count; ++n) {
            const double j = static_cast<double>(jBegin + n);
            first[-n] = static_cast<uint16_t>(static_cast<int>(v + j * g));
        }
    }
}

double slope(uint16_t from, uint16_t to, double ratio) {
    return static_cast<double>(static_cast<int>(to) - static_cast<int>(from)) / ratio;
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
        writeSegment(work, start, +1, std::min<long>(length, g.n - start), v, slope(v, w, ratio));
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
        writeSegment(work, start, -1, std::min<long>(length, start), v, slope(v, w, ratio));
        v = w;
    }
}

} // namespace

void expandLinear(const ExpansionGeometry &g, double ratio, const uint16_t *raw,
                  const WorkWindow &work) {
    work.clear();
    afterTrigger(g, ratio, raw, work);
    beforeTrigger(g, ratio, raw, work);
}

} // namespace sdk::processing
