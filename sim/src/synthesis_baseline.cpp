// The synthesis's fast path on the x86 baseline, SSE2: two doubles, four
// floats a vector (plain code where the machine has no SSE2).
#include "synthesis_kernels.h"

#if SIM_X86_VECTOR_UNITS
#include <emmintrin.h>
#endif

#include <cmath>
#include <cstring>

namespace sim {
namespace {

struct Sse2Ops : LaneTypes<16> {
    // SSE2 has no rounding instruction: x + 1.5 x 2^52 - 1.5 x 2^52 is the
    // integer nearest x, one less where that lies above x.
    static D floor(D x) {
        const D nearest = (x + 0x1.8p52) - 0x1.8p52;
        return nearest > x ? nearest - 1.0 : nearest;
    }

    static D clamp(D x, D low, D high) {
#if SIM_X86_VECTOR_UNITS
        // maxpd and minpd give their second operand where either is NaN.
        return reinterpret_cast<D>(
            _mm_min_pd(reinterpret_cast<__m128d>(high),
                       _mm_max_pd(reinterpret_cast<__m128d>(low), reinterpret_cast<__m128d>(x))));
#else
        const D atLeast = x < low ? low : x;
        return atLeast > high ? high : atLeast;
#endif
    }

    static void toDoubles(F f, D &first, D &second) {
#if SIM_X86_VECTOR_UNITS
        const __m128 v = reinterpret_cast<__m128>(f);
        first = reinterpret_cast<D>(_mm_cvtps_pd(v));
        second = reinterpret_cast<D>(_mm_cvtps_pd(_mm_movehl_ps(v, v)));
#else
        first = D{f[0], f[1]};
        second = D{f[2], f[3]};
#endif
    }

    static F toFloats(D first, D second) {
#if SIM_X86_VECTOR_UNITS
        return reinterpret_cast<F>(_mm_movelh_ps(_mm_cvtpd_ps(reinterpret_cast<__m128d>(first)),
                                                 _mm_cvtpd_ps(reinterpret_cast<__m128d>(second))));
#else
        return F{float(first[0]), float(first[1]), float(second[0]), float(second[1])};
#endif
    }

    static F sqrt(F x) {
#if SIM_X86_VECTOR_UNITS
        return reinterpret_cast<F>(_mm_sqrt_ps(reinterpret_cast<__m128>(x)));
#else
        for (int j = 0; j < 4; ++j)
            x[j] = std::sqrt(x[j]);
        return x;
#endif
    }

    static FU magnitude(FI x) {
        const FU u = reinterpret_cast<FU>(x);
        return x < 0 ? 0u - u : u; // SSE2 has no pabsd
    }

    static F toFloat(FU v) {
        // The high half exactly, then one rounding of the sum.
        return __builtin_convertvector(reinterpret_cast<FI>(v >> 16), F) * 65536.0f +
               __builtin_convertvector(reinterpret_cast<FI>(v & 0xFFFFu), F);
    }

    static CI codes(D first, D second) {
#if SIM_X86_VECTOR_UNITS
        const __m128i both =
            _mm_unpacklo_epi64(_mm_cvttpd_epi32(reinterpret_cast<__m128d>(first)),
                               _mm_cvttpd_epi32(reinterpret_cast<__m128d>(second)));
        // Packed twice over; the codes are the low half.
        const __m128i packed = _mm_packs_epi32(both, both);
        CI c;
        std::memcpy(&c, &packed, sizeof c);
        return c;
#else
        return CI{int16_t(first[0]), int16_t(first[1]), int16_t(second[0]), int16_t(second[1])};
#endif
    }

    static int within(D x, D low, D high) {
#if SIM_X86_VECTOR_UNITS
        const __m128d v = reinterpret_cast<__m128d>(x);
        return _mm_movemask_pd(_mm_and_pd(_mm_cmpge_pd(v, reinterpret_cast<__m128d>(low)),
                                          _mm_cmple_pd(v, reinterpret_cast<__m128d>(high))));
#else
        return (x[0] >= low[0] && x[0] <= high[0]) | (x[1] >= low[1] && x[1] <= high[1]) << 1;
#endif
    }
};

} // namespace
} // namespace sim

#include "synthesis_lanes.h"

namespace sim {

const UnitKernels kBaselineKernels = kUnitKernels<Sse2Ops>;

} // namespace sim
