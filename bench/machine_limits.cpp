#include "machine_limits.hpp"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define BENCH_X86 1
#else
#define BENCH_X86 0
#endif

namespace bench {

void copyLimit(void *destination, const void *source, size_t bytes) {
    std::memcpy(destination, source, bytes);
}

namespace {

constexpr int kTaps = 21;
constexpr int kMaxSpans = 256;

using Columns = const double (*)[5000];

struct Spans {
    double taps[kMaxSpans][kTaps];
    long count;
    int gap;
    int firstColumn; // of span 0; the others start at column 1

    Spans(const uint16_t *raw, long first, long spans, int gapLength, int firstColumnOfSpan0)
        : count(std::min<long>(spans, kMaxSpans)), gap(gapLength), firstColumn(firstColumnOfSpan0) {
        for (long i = 0; i < count; ++i)
            for (int t = 0; t < kTaps; ++t)
                taps[i][t] = raw[first + i + t - 10];
    }
    int begin(long i) const { return i == 0 ? firstColumn : 1; }
    // Output of span i, column u.
    long at(long i, int u) const {
        return i == 0 ? u - firstColumn : (gap - firstColumn + 1) + (i - 1) * gap + u - 1;
    }
};

void sumScalar(uint16_t *out, const double *taps, int uBegin, int uEnd, Columns c) {
    for (int u = uBegin; u < uEnd; ++u) {
        double sum = 0.0;
        for (int t = 0; t < kTaps; ++t)
            sum += taps[t] * c[t][u];
        out[u - uBegin] = static_cast<uint16_t>(static_cast<int>(sum));
    }
}

// A block of table columns at a time across every span, so that the block's
// coefficients stay in the first-level cache; columns a span does not cover
// whole in a block are summed one by one.
template <int kWidth, typename Block>
inline __attribute__((always_inline)) void blocked(uint16_t *out, const Spans &s, Columns c,
                                                   Block block) {
    for (int u = 1; u <= s.gap; u += kWidth) {
        for (long i = 0; i < s.count; ++i) {
            const int begin = std::max(u, s.begin(i)), end = std::min(u + kWidth, s.gap + 1);
            if (begin >= end) continue;
            if (end - begin == kWidth)
                block(out + s.at(i, begin), s.taps[i], c, u);
            else
                sumScalar(out + s.at(i, begin), s.taps[i], begin, end, c);
        }
    }
}

#if BENCH_X86
// Enough accumulators to hide the additions' latency: 8 vectors (4 in 32-bit
// code, which has 8 vector registers).
#if defined(__x86_64__)
constexpr int kVectors = 8;
#else
constexpr int kVectors = 4;
#endif

void blockSse2(uint16_t *o, const double *taps, Columns c, int u) {
    __m128d a[kVectors];
#pragma GCC unroll 8
    for (int v = 0; v < kVectors; ++v)
        a[v] = _mm_setzero_pd();
    for (int t = 0; t < kTaps; ++t) {
        const __m128d x = _mm_set1_pd(taps[t]);
#pragma GCC unroll 8
        for (int v = 0; v < kVectors; ++v)
            a[v] = _mm_add_pd(a[v], _mm_mul_pd(x, _mm_loadu_pd(c[t] + u + 2 * v)));
    }
#pragma GCC unroll 8
    for (int v = 0; v < kVectors; v += 4) {
        const __m128i lo = _mm_unpacklo_epi64(_mm_cvttpd_epi32(a[v]), _mm_cvttpd_epi32(a[v + 1]));
        const __m128i hi =
            _mm_unpacklo_epi64(_mm_cvttpd_epi32(a[v + 2]), _mm_cvttpd_epi32(a[v + 3]));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(o + 2 * v), _mm_packs_epi32(lo, hi));
    }
}

__attribute__((target("avx2"))) void blockAvx2(uint16_t *o, const double *taps, Columns c, int u) {
    __m256d a[kVectors];
#pragma GCC unroll 8
    for (int v = 0; v < kVectors; ++v)
        a[v] = _mm256_setzero_pd();
    for (int t = 0; t < kTaps; ++t) {
        const __m256d x = _mm256_set1_pd(taps[t]);
#pragma GCC unroll 8
        for (int v = 0; v < kVectors; ++v)
            a[v] = _mm256_add_pd(a[v], _mm256_mul_pd(x, _mm256_loadu_pd(c[t] + u + 4 * v)));
    }
#pragma GCC unroll 8
    for (int v = 0; v < kVectors; v += 2) {
        const __m128i q = _mm_packs_epi32(_mm256_cvttpd_epi32(a[v]), _mm256_cvttpd_epi32(a[v + 1]));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(o + 4 * v), q);
    }
}

void limitSse2(uint16_t *out, const Spans &s, Columns c) {
    blocked<2 * kVectors>(out, s, c, blockSse2);
}

__attribute__((target("avx2"))) void limitAvx2(uint16_t *out, const Spans &s, Columns c) {
    blocked<4 * kVectors>(out, s, c, blockAvx2);
}
#endif

} // namespace

void sincMultiplyAddLimit(uint16_t *out, const uint16_t *raw, long first, long spans, int gap,
                          int firstColumn, const double (*coefficients)[5000]) {
    const Spans s(raw, first, spans, gap, firstColumn);
#if BENCH_X86
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) {
        limitAvx2(out, s, coefficients);
        return;
    }
    limitSse2(out, s, coefficients);
#else
    blocked<1>(out, s, coefficients, [](uint16_t *o, const double *taps, Columns c, int u) {
        sumScalar(o, taps, u, u + 1, c);
    });
#endif
}

} // namespace bench
