// Sin(x)/x kernel: the raw samples of the span are placed every R work
// entries, then the ceil(R) - 1 entries after each are filled with a 21-tap
// band-limited sum from the coefficient table, except in clipped runs (both
// neighbours 255, or both 0), which stay flat.
//
// The sums run across a block of outputs at a time, tap by tap in the order
// t = -10 .. 10, one double accumulator per output: each output's sum is
// formed exactly as the tap-by-tap rule reads, while the block vectorises.
#include "processing/expansion_layout.h"

namespace sdk::processing {

namespace {

constexpr uint16_t kClippedHigh = 255;
constexpr uint16_t kClippedLow = 0;
constexpr int kSumBlock = 32;

// Entries b + u for u in [uBegin, uEnd) after raw entry r.
void fillGap(const uint16_t *raw, long r, long b, int uBegin, int uEnd, const WorkWindow &work) {
    uint16_t *out = work.at(static_cast<int>(b + uBegin)); // entry b + uBegin
    const uint16_t here = rawAt(raw, r);
    const uint16_t next = rawAt(raw, r + 1);
    if ((here == kClippedHigh && next == kClippedHigh) ||
        (here == kClippedLow && next == kClippedLow)) {
        std::fill(out, out + (uEnd - uBegin), here);
        return;
    }
    double taps[kSincTaps];
    for (int t = 0; t < kSincTaps; ++t)
        taps[t] = rawAt(raw, r + t - kSincHalfWidth);
    const double(*coefficients)[kSincColumns] = sincCoefficients();
    for (int u0 = uBegin; u0 < uEnd; u0 += kSumBlock) {
        const int count = std::min(kSumBlock, uEnd - u0);
        double sum[kSumBlock] = {};
        for (int t = 0; t < kSincTaps; ++t) {
            const double x = taps[t];
            const double *c = coefficients[t] + u0;
            for (int j = 0; j < count; ++j)
                sum[j] += x * c[j];
        }
        for (int j = 0; j < count; ++j) {
            out[u0 - uBegin + j] = static_cast<uint16_t>(static_cast<int>(sum[j]));
        }
    }
}

} // namespace

void expandSinc(const ExpansionGeometry &g, double ratio, const uint16_t *raw,
                const WorkWindow &work) {
    const long m = static_cast<long>(static_cast<double>(g.n) / ratio) + 1;
    const long k = g.triggerPosition * m / 100;
    const long s = g.p - k;

    refreshSincTable(ratio);
    work.clear();
    for (long i = 0; i < m; ++i) {
        const long b = static_cast<long>(static_cast<double>(i) * ratio);
        if (b >= work.lo() && b < work.hi()) *work.at(static_cast<int>(b)) = rawAt(raw, s + i);
    }
    if (!(ratio > 1.0)) return;

    const int lastU = std::min(segmentLength(ratio) - 1, kSincColumns - 1);
    for (long i = 0; i < m; ++i) {
        const long b = static_cast<long>(static_cast<double>(i) * ratio);
        const long uBegin = std::max<long>(1, work.lo() - b);
        const long uEnd = std::min<long>(lastU + 1, work.hi() - b);
        if (uBegin < uEnd)
            fillGap(raw, s + i, b, static_cast<int>(uBegin), static_cast<int>(uEnd), work);
    }
}

} // namespace sdk::processing
