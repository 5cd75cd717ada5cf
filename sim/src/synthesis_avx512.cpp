// The synthesis's fast path on AVX-512: eight doubles, sixteen floats a
// vector. It runs only where the CPU reports AVX-512 F and DQ (DQ multiplies
// 64-bit lanes, which the noise's mixing does twice a sample). The code of
// this file after the pragma is compiled for them (never FMA), wherever the
// file is built; the headers before it are not, so no inline function they
// share with other files gets an AVX-512 copy.
#include "synthesis_kernels.h"

#if SIM_X86_VECTOR_UNITS
#include "DSOVESKUSB_sim.h"
#include "random.h"

#include <cstdint>
#include <cstring>
#include <immintrin.h>
#include <utility>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512dq"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512dq")
// GCC 12 takes the undefined first value of some AVX-512 intrinsics for a
// variable used before it is set.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

namespace sim {
namespace {

struct Avx512Ops : LaneTypes<64> {
    static D floor(D x) {
        return reinterpret_cast<D>(_mm512_roundscale_pd(reinterpret_cast<__m512d>(x),
                                                        _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC));
    }

    // vmaxpd and vminpd give their second operand where either is NaN.
    static D clamp(D x, D low, D high) {
        return reinterpret_cast<D>(_mm512_min_pd(
            reinterpret_cast<__m512d>(high),
            _mm512_max_pd(reinterpret_cast<__m512d>(low), reinterpret_cast<__m512d>(x))));
    }

    static void toDoubles(F f, D &first, D &second) {
        const __m512 v = reinterpret_cast<__m512>(f);
        first = reinterpret_cast<D>(_mm512_cvtps_pd(_mm512_castps512_ps256(v)));
        second = reinterpret_cast<D>(
            _mm512_cvtps_pd(_mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(v), 1))));
    }

    static F toFloats(D first, D second) {
        return reinterpret_cast<F>(_mm512_insertf32x8(
            _mm512_castps256_ps512(_mm512_cvtpd_ps(reinterpret_cast<__m512d>(first))),
            _mm512_cvtpd_ps(reinterpret_cast<__m512d>(second)), 1));
    }

    static F sqrt(F x) { return reinterpret_cast<F>(_mm512_sqrt_ps(reinterpret_cast<__m512>(x))); }

    static FU magnitude(FI x) {
        return reinterpret_cast<FU>(_mm512_abs_epi32(reinterpret_cast<__m512i>(x)));
    }

    static F toFloat(FU v) {
        return reinterpret_cast<F>(_mm512_cvtepu32_ps(reinterpret_cast<__m512i>(v)));
    }

    static CI codes(D first, D second) {
        const __m512i both = _mm512_inserti64x4(
            _mm512_castsi256_si512(_mm512_cvttpd_epi32(reinterpret_cast<__m512d>(first))),
            _mm512_cvttpd_epi32(reinterpret_cast<__m512d>(second)), 1);
        return reinterpret_cast<CI>(_mm512_cvtepi32_epi16(both));
    }

    static int within(D x, D low, D high) {
        const __m512d v = reinterpret_cast<__m512d>(x);
        return _mm512_cmp_pd_mask(v, reinterpret_cast<__m512d>(low), _CMP_GE_OQ) &
               _mm512_cmp_pd_mask(v, reinterpret_cast<__m512d>(high), _CMP_LE_OQ);
    }
};

} // namespace
} // namespace sim

#include "synthesis_lanes.h"

namespace sim {

const UnitKernels kAvx512Kernels = kUnitKernels<Avx512Ops>;

} // namespace sim

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif

#endif
