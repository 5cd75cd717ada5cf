// Step kernel: each raw sample is held for R entries, from the trigger
// sample forward to the end of the record and backward to work entry 0.
//
// The rules read raw entry P + floor(k / R) for every entry k. That index only
// changes at the start of a run, so the kernel finds each run's bounds with
// the same double division and fills the run as a block: a few divisions per
// raw sample instead of one per entry, with the same results.
#include "processing/expansion_layout.h"

namespace sdk::processing {

namespace {

// Smallest k >= 0 whose quotient k / R (in double) reaches n. The quotient
// never decreases as k grows, so this bounds the run of quotient n - 1.
long firstIndexReaching(long n, double ratio) {
    long k = ceilOf(static_cast<double>(n) * ratio);
    while (k > 0 && static_cast<double>(k - 1) / ratio >= static_cast<double>(n))
        --k;
    while (static_cast<double>(k) / ratio < static_cast<double>(n))
        ++k;
    return k;
}

long quotient(long k, double ratio) { return static_cast<long>(static_cast<double>(k) / ratio); }

// Work entry Q + k = raw entry P + floor(k / R), for k = 0 .. N - Q - 1.
void afterTrigger(const ExpansionGeometry &g, double ratio, const uint16_t *raw,
                  const WorkWindow &work) {
    const long count = g.n - g.q;
    long k = 0;
    while (k < count) {
        const long n = quotient(k, ratio);
        if (g.p + n >= kRawLength - 1) {
            work.fill(static_cast<int>(g.q + k), g.n, raw[kRawLength - 1]);
            return;
        }
        const long next = std::min(firstIndexReaching(n + 1, ratio), count);
        work.fill(static_cast<int>(g.q + k), static_cast<int>(g.q + next), raw[g.p + n]);
        k = next;
    }
}

// Work entry Q - i = raw entry P - floor(i / R) for i = 1 .. Q, or 0 where
// that index falls below 0.
void beforeTrigger(const ExpansionGeometry &g, double ratio, const uint16_t *raw,
                   const WorkWindow &work) {
    long i = 1;
    while (i <= g.q) {
        const long m = quotient(i, ratio);
        if (g.p - m < 0) {
            work.fill(0, static_cast<int>(g.q - i + 1), 0);
            return;
        }
        const long next = std::min<long>(firstIndexReaching(m + 1, ratio), g.q + 1);
        work.fill(static_cast<int>(g.q - next + 1), static_cast<int>(g.q - i + 1), raw[g.p - m]);
        i = next;
    }
}

} // namespace

void expandStep(const ExpansionGeometry &g, double ratio, const uint16_t *raw,
                const WorkWindow &work) {
    afterTrigger(g, ratio, raw, work);
    beforeTrigger(g, ratio, raw, work);
    work.zeroOutside(0, g.n);
}

} // namespace sdk::processing
