#include "machine_limits.hpp"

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

void loadTaps(double *taps, const uint16_t *raw, long centre) {
    for (int t = 0; t < kTaps; ++t)
        taps[t] = raw[centre + t - 10];
}

void scalarTail(uint16_t *out, const double *taps, int uBegin, int uEnd,
                const double (*c)[5000]) {
    for (int u = uBegin; u < uEnd; ++u) {
        double sum = taps[0] * c[0][u];
        for (int t = 1; t < kTaps; ++t)
            sum += taps[t] * c[t][u];
        out[u - 1] = static_cast<uint16_t>(static_cast<int>(sum));
    }
}

#if BENCH_X86
// 8 outputs a step: four 2-wide accumulators.
void limitSse2(uint16_t *out, const uint16_t *raw, long first, long spans, int gap,
               const double (*c)[5000]) {
    for (long i = 0; i < spans; ++i, out += gap) {
        double taps[kTaps];
        loadTaps(taps, raw, first + i);
        int u = 1;
        for (; u + 8 <= gap + 1; u += 8) {
            __m128d x = _mm_set1_pd(taps[0]);
            __m128d a0 = _mm_mul_pd(x, _mm_loadu_pd(c[0] + u));
            __m128d a1 = _mm_mul_pd(x, _mm_loadu_pd(c[0] + u + 2));
            __m128d a2 = _mm_mul_pd(x, _mm_loadu_pd(c[0] + u + 4));
            __m128d a3 = _mm_mul_pd(x, _mm_loadu_pd(c[0] + u + 6));
            for (int t = 1; t < kTaps; ++t) {
                x = _mm_set1_pd(taps[t]);
                a0 = _mm_add_pd(a0, _mm_mul_pd(x, _mm_loadu_pd(c[t] + u)));
                a1 = _mm_add_pd(a1, _mm_mul_pd(x, _mm_loadu_pd(c[t] + u + 2)));
                a2 = _mm_add_pd(a2, _mm_mul_pd(x, _mm_loadu_pd(c[t] + u + 4)));
                a3 = _mm_add_pd(a3, _mm_mul_pd(x, _mm_loadu_pd(c[t] + u + 6)));
            }
            const __m128i lo = _mm_unpacklo_epi64(_mm_cvttpd_epi32(a0), _mm_cvttpd_epi32(a1));
            const __m128i hi = _mm_unpacklo_epi64(_mm_cvttpd_epi32(a2), _mm_cvttpd_epi32(a3));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + u - 1), _mm_packs_epi32(lo, hi));
        }
        scalarTail(out, taps, u, gap + 1, c);
    }
}

// 16 outputs a step: four 4-wide accumulators.
__attribute__((target("avx2"))) void limitAvx2(uint16_t *out, const uint16_t *raw, long first,
                                               long spans, int gap, const double (*c)[5000]) {
    for (long i = 0; i < spans; ++i, out += gap) {
        double taps[kTaps];
        loadTaps(taps, raw, first + i);
        int u = 1;
        for (; u + 16 <= gap + 1; u += 16) {
            __m256d x = _mm256_set1_pd(taps[0]);
            __m256d a0 = _mm256_mul_pd(x, _mm256_loadu_pd(c[0] + u));
            __m256d a1 = _mm256_mul_pd(x, _mm256_loadu_pd(c[0] + u + 4));
            __m256d a2 = _mm256_mul_pd(x, _mm256_loadu_pd(c[0] + u + 8));
            __m256d a3 = _mm256_mul_pd(x, _mm256_loadu_pd(c[0] + u + 12));
            for (int t = 1; t < kTaps; ++t) {
                x = _mm256_set1_pd(taps[t]);
                a0 = _mm256_add_pd(a0, _mm256_mul_pd(x, _mm256_loadu_pd(c[t] + u)));
                a1 = _mm256_add_pd(a1, _mm256_mul_pd(x, _mm256_loadu_pd(c[t] + u + 4)));
                a2 = _mm256_add_pd(a2, _mm256_mul_pd(x, _mm256_loadu_pd(c[t] + u + 8)));
                a3 = _mm256_add_pd(a3, _mm256_mul_pd(x, _mm256_loadu_pd(c[t] + u + 12)));
            }
            const __m128i q0 = _mm_packs_epi32(_mm256_cvttpd_epi32(a0), _mm256_cvttpd_epi32(a1));
            const __m128i q1 = _mm_packs_epi32(_mm256_cvttpd_epi32(a2), _mm256_cvttpd_epi32(a3));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + u - 1), q0);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + u + 7), q1);
        }
        scalarTail(out, taps, u, gap + 1, c);
    }
}
#endif

} // namespace

void sincMultiplyAddLimit(uint16_t *out, const uint16_t *raw, long first, long spans, int gap,
                          const double (*coefficients)[5000]) {
#if BENCH_X86
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) {
        limitAvx2(out, raw, first, spans, gap, coefficients);
        return;
    }
    limitSse2(out, raw, first, spans, gap, coefficients);
#else
    for (long i = 0; i < spans; ++i, out += gap) {
        double taps[kTaps];
        loadTaps(taps, raw, first + i);
        scalarTail(out, taps, 1, gap + 1, coefficients);
    }
#endif
}

} // namespace bench
