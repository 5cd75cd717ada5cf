// Sin(x)/x kernel: the raw samples of the span are placed every R work
// entries, then the ceil(R) - 1 entries after each are filled with a 21-tap
// band-limited sum from the coefficient table, except in clipped runs (both
// neighbours 255, or both 0), which stay flat.
//
// Every placement comes before every fill, and the fills of two gaps never
// share an entry, so the gaps may be filled in any order. They are filled a
// block of table columns at a time across a chunk of gaps, so that the block
// of coefficients stays in the first-level cache while every gap of the chunk
// uses it (at ratio 3320 the columns in use take 560 KB). Each sum runs tap by
// tap in the order t = -10 .. 10 from 0, one double accumulator per entry, as
// the rule reads; the vectors run across neighbouring entries.
#include "platform/cpu_features.h"
#include "processing/expansion_layout.h"

#if SDK_X86_VECTOR_UNITS
#include <immintrin.h>
#endif

namespace sdk::processing {

namespace {

constexpr uint16_t kClippedHigh = 255;
constexpr uint16_t kClippedLow = 0;

// Gaps whose taps are held at once (their taps take 10.5 KB of stack).
constexpr int kGapChunk = 64;

using Coefficients = const double (*)[kSincColumns];

struct GapChunk {
    int count = 0;
    long base[kGapChunk];  // work index b of the gap's raw sample
    int uBegin[kGapChunk]; // the columns that reach the record: [uBegin, uEnd)
    int uEnd[kGapChunk];
    double taps[kGapChunk][kSincTaps]; // raw entries r - 10 .. r + 10
};

// The low 16 bits of each sum, the int16 the rule stores.
inline uint16_t storedCode(double sum) { return static_cast<uint16_t>(static_cast<int>(sum)); }

// Entries out[0 .. end - begin) for columns [begin, end), one sum at a time.
inline void sumColumnsScalar(uint16_t *out, const double *taps, Coefficients c, int begin,
                             int end) {
    for (int u = begin; u < end; ++u) {
        double sum = 0.0;
        for (int t = 0; t < kSincTaps; ++t)
            sum += taps[t] * c[t][u];
        out[u - begin] = storedCode(sum);
    }
}

#if SDK_X86_VECTOR_UNITS
// Eight int32 lanes to their low 16 bits (two's complement wrap), in order.
inline __m128i low16(__m128i lo, __m128i hi) {
    lo = _mm_srai_epi32(_mm_slli_epi32(lo, 16), 16);
    hi = _mm_srai_epi32(_mm_slli_epi32(hi, 16), 16);
    return _mm_packs_epi32(lo, hi);
}

// Enough independent accumulators to hide the latency of the additions,
// within the vector registers of the mode (16 in 64-bit code, 8 in 32-bit).
#if defined(__x86_64__)
constexpr int kBaselineVectors = 8; // 16 columns
constexpr int kAvx2Vectors = 8;     // 32 columns
#else
constexpr int kBaselineVectors = 4; // 8 columns
constexpr int kAvx2Vectors = 4;     // 16 columns
#endif

template <int kVectors>
void sumBlockBaseline(uint16_t *out, const double *taps, Coefficients c, int u0) {
    __m128d acc[kVectors];
#pragma GCC unroll 8
    for (int v = 0; v < kVectors; ++v)
        acc[v] = _mm_setzero_pd();
    for (int t = 0; t < kSincTaps; ++t) {
        const __m128d x = _mm_set1_pd(taps[t]);
        const double *row = c[t] + u0;
#pragma GCC unroll 8
        for (int v = 0; v < kVectors; ++v)
            acc[v] = _mm_add_pd(acc[v], _mm_mul_pd(x, _mm_loadu_pd(row + 2 * v)));
    }
#pragma GCC unroll 8
    for (int v = 0; v < kVectors; v += 4) {
        const __m128i lo =
            _mm_unpacklo_epi64(_mm_cvttpd_epi32(acc[v]), _mm_cvttpd_epi32(acc[v + 1]));
        const __m128i hi =
            _mm_unpacklo_epi64(_mm_cvttpd_epi32(acc[v + 2]), _mm_cvttpd_epi32(acc[v + 3]));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 2 * v), low16(lo, hi));
    }
}

template <int kVectors>
__attribute__((target("avx2"))) void sumBlockAvx2(uint16_t *out, const double *taps, Coefficients c,
                                                  int u0) {
    __m256d acc[kVectors];
#pragma GCC unroll 8
    for (int v = 0; v < kVectors; ++v)
        acc[v] = _mm256_setzero_pd();
    for (int t = 0; t < kSincTaps; ++t) {
        const __m256d x = _mm256_set1_pd(taps[t]);
        const double *row = c[t] + u0;
#pragma GCC unroll 8
        for (int v = 0; v < kVectors; ++v)
            acc[v] = _mm256_add_pd(acc[v], _mm256_mul_pd(x, _mm256_loadu_pd(row + 4 * v)));
    }
#pragma GCC unroll 8
    for (int v = 0; v < kVectors; v += 2) {
        const __m128i q = low16(_mm256_cvttpd_epi32(acc[v]), _mm256_cvttpd_epi32(acc[v + 1]));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 4 * v), q);
    }
}
#endif

// The chunk's gaps, a block of `width` columns at a time; where a gap covers
// only part of a block, its columns are summed one by one.
template <int kWidth, typename SumBlock>
inline __attribute__((always_inline)) void fillChunk(const GapChunk &chunk, Coefficients c,
                                                     const WorkWindow &work, SumBlock sumBlock) {
    int first = kSincColumns, last = 0;
    for (int g = 0; g < chunk.count; ++g) {
        first = std::min(first, chunk.uBegin[g]);
        last = std::max(last, chunk.uEnd[g]);
    }
    for (int u0 = first; u0 < last; u0 += kWidth) {
        for (int g = 0; g < chunk.count; ++g) {
            const int begin = std::max(u0, chunk.uBegin[g]);
            const int end = std::min(u0 + kWidth, chunk.uEnd[g]);
            if (begin >= end) continue;
            uint16_t *out = work.at(static_cast<int>(chunk.base[g] + begin));
            if (end - begin == kWidth)
                sumBlock(out, chunk.taps[g], c, u0);
            else
                sumColumnsScalar(out, chunk.taps[g], c, begin, end);
        }
    }
}

void fillChunkBaseline(const GapChunk &chunk, Coefficients c, const WorkWindow &work) {
#if SDK_X86_VECTOR_UNITS
    fillChunk<2 * kBaselineVectors>(chunk, c, work, sumBlockBaseline<kBaselineVectors>);
#else
    fillChunk<1>(chunk, c, work, [](uint16_t *out, const double *taps, Coefficients k, int u0) {
        sumColumnsScalar(out, taps, k, u0, u0 + 1);
    });
#endif
}

#if SDK_X86_VECTOR_UNITS
__attribute__((target("avx2"))) void fillChunkAvx2(const GapChunk &chunk, Coefficients c,
                                                   const WorkWindow &work) {
    fillChunk<4 * kAvx2Vectors>(chunk, c, work, sumBlockAvx2<kAvx2Vectors>);
}
#endif

void fillChunk(const GapChunk &chunk, Coefficients c, const WorkWindow &work, VectorUnit unit) {
#if SDK_X86_VECTOR_UNITS
    if (unit != VectorUnit::Baseline) {
        fillChunkAvx2(chunk, c, work);
        return;
    }
#endif
    (void)unit;
    fillChunkBaseline(chunk, c, work);
}

} // namespace

void expandSinc(const ExpansionGeometry &g, double ratio, const uint16_t *raw,
                const WorkWindow &work, VectorUnit unit) {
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

    const Coefficients coefficients = sincCoefficients();
    const int lastU = std::min(segmentLength(ratio) - 1, kSincColumns - 1);
    GapChunk chunk;
    for (long i = 0; i < m; ++i) {
        const long r = s + i;
        const long b = static_cast<long>(static_cast<double>(i) * ratio);
        const long uBegin = std::max<long>(1, work.lo() - b);
        const long uEnd = std::min<long>(lastU + 1, work.hi() - b);
        if (uBegin >= uEnd) continue;
        const uint16_t here = rawAt(raw, r), next = rawAt(raw, r + 1);
        if ((here == kClippedHigh && next == kClippedHigh) ||
            (here == kClippedLow && next == kClippedLow)) {
            work.fill(static_cast<int>(b + uBegin), static_cast<int>(b + uEnd), here);
            continue;
        }
        const int slot = chunk.count++;
        chunk.base[slot] = b;
        chunk.uBegin[slot] = static_cast<int>(uBegin);
        chunk.uEnd[slot] = static_cast<int>(uEnd);
        for (int t = 0; t < kSincTaps; ++t)
            chunk.taps[slot][t] = rawAt(raw, r + t - kSincHalfWidth);
        if (chunk.count == kGapChunk) {
            fillChunk(chunk, coefficients, work, unit);
            chunk.count = 0;
        }
    }
    if (chunk.count > 0) fillChunk(chunk, coefficients, work, unit);
}

} // namespace sdk::processing
