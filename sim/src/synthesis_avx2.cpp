// The synthesis's fast path on AVX2: four doubles, eight floats a vector. It
// runs only where the CPU reports AVX2. The code of this file after the
// pragma is compiled for AVX2 (never FMA), wherever the file is built; the
// headers before it are not, so no inline function they share with other
// files gets an AVX2 copy.
#include "synthesis_kernels.h"

#if SIM_X86_VECTOR_UNITS
#include "DSOVESKUSB_sim.h"
#include "random.h"

#include <cstdint>
#include <cstring>
#include <immintrin.h>
#include <utility>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace sim {
namespace {

struct Avx2Ops : LaneTypes<32> {
    static D floor(D x) {
        return reinterpret_cast<D>(_mm256_floor_pd(reinterpret_cast<__m256d>(x)));
    }

    // vmaxpd and vminpd give their second operand where either is NaN.
    static D clamp(D x, D low, D high) {
        return reinterpret_cast<D>(_mm256_min_pd(
            reinterpret_cast<__m256d>(high),
            _mm256_max_pd(reinterpret_cast<__m256d>(low), reinterpret_cast<__m256d>(x))));
    }

    static void toDoubles(F f, D &first, D &second) {
        const __m256 v = reinterpret_cast<__m256>(f);
        first = reinterpret_cast<D>(_mm256_cvtps_pd(_mm256_castps256_ps128(v)));
        second = reinterpret_cast<D>(_mm256_cvtps_pd(_mm256_extractf128_ps(v, 1)));
    }

    static F toFloats(D first, D second) {
        return reinterpret_cast<F>(
            _mm256_set_m128(_mm256_cvtpd_ps(reinterpret_cast<__m256d>(second)),
                            _mm256_cvtpd_ps(reinterpret_cast<__m256d>(first))));
    }

    static F sqrt(F x) { return reinterpret_cast<F>(_mm256_sqrt_ps(reinterpret_cast<__m256>(x))); }

    static FU magnitude(FI x) {
        return reinterpret_cast<FU>(_mm256_abs_epi32(reinterpret_cast<__m256i>(x)));
    }

    static F toFloat(FU v) {
        // The high half exactly, then one rounding of the sum.
        return __builtin_convertvector(reinterpret_cast<FI>(v >> 16), F) * 65536.0f +
               __builtin_convertvector(reinterpret_cast<FI>(v & 0xFFFFu), F);
    }

    static CI codes(D first, D second) {
        return reinterpret_cast<CI>(
            _mm_packs_epi32(_mm256_cvttpd_epi32(reinterpret_cast<__m256d>(first)),
                            _mm256_cvttpd_epi32(reinterpret_cast<__m256d>(second))));
    }

    static int within(D x, D low, D high) {
        const __m256d v = reinterpret_cast<__m256d>(x);
        return _mm256_movemask_pd(
            _mm256_and_pd(_mm256_cmp_pd(v, reinterpret_cast<__m256d>(low), _CMP_GE_OQ),
                          _mm256_cmp_pd(v, reinterpret_cast<__m256d>(high), _CMP_LE_OQ)));
    }
};

} // namespace
} // namespace sim

#include "synthesis_lanes.h"

namespace sim {

const UnitKernels kAvx2Kernels = kUnitKernels<Avx2Ops>;

} // namespace sim

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
