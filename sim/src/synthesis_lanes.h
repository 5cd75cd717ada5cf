// The synthesis's fast path as a template over the lane vectors, so that the
// translation units of the SSE2, AVX2 and AVX-512 units compile the same
// operations. Each includes it into its own unnamed namespace after defining
// its Ops (the vector types and the few operations that need the unit's
// instructions), and nothing here calls an inline function that other files
// share: a copy of it compiled for AVX2 could otherwise stand in for the
// baseline's at link time.
//
// Ops provides the types of LaneTypes (a block is 2N samples) and:
//   floor(D)             floor, exact for |x| < 2^51
//   clamp(x, low, high)  x within [low, high], NaN where x is NaN
//   sqrt(F)              the correctly rounded square root
//   toFloat(FU)          2N unsigned integers rounded to floats
//   magnitude(FI)        |x| of 2N integers as unsigned (2^31 for -2^31)
//   toDoubles(F, D, D)   the first and the last N floats as doubles
//   toFloats(D, D)       2N doubles rounded to floats
//   codes(D, D)          2N whole doubles within the codes' range as codes
//   within(D, l, h)      a bit for each of N lanes within [l, h] (never NaN)
#pragma once

#include "DSOVESKUSB_sim.h"
#include "random.h"
#include "synthesis_kernels.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace sim {
namespace {

constexpr double kLowestCodeValue = -256;
constexpr double kHighestCodeValue = 511;

// x in every lane, bit for bit (x + 0 would turn -0 into +0; x - 0 is x).
template <class V, class T> inline V broadcast(T x) { return x - V{}; }

// ------------------------------------------------------------ estimates

// sin(2 pi z) for |z| <= 1/4, in float: the Taylor series to the 11th power,
// whose truncation stays below (pi / 2)^13 / 13! = 5.7e-8.
template <class F> inline F quarterSine(F z) {
    const F z2 = z * z;
    return z * (6.28318548f +
                z2 * (-41.3417015f +
                      z2 * (81.6052475f +
                            z2 * (-76.7058563f + z2 * (42.0586929f + z2 * -15.0946426f)))));
}

// sin(2 pi x) for x in [0, 1] given as floats, within kSineEstimateError:
// with y = x - round(x) in [-1/2, 1/2] and b = min(|y|, 1/2 - |y|) in
// [0, 1/4] (both exact), sin(2 pi x) = sign(y) sin(2 pi b).
template <class Ops> inline typename Ops::F sineEstimate(typename Ops::F x) {
    using F = typename Ops::F;
    using FU = typename Ops::FU;
    const F y = x - ((x + 0x1.8p23f) - 0x1.8p23f); // x + 1.5 2^23 - 1.5 2^23 rounds x
    const FU sign = reinterpret_cast<FU>(y) & 0x80000000u;
    const F magnitude = reinterpret_cast<F>(reinterpret_cast<FU>(y) ^ sign);
    const F rest = 0.5f - magnitude;
    const F b = magnitude < rest ? magnitude : rest;
    return reinterpret_cast<F>(reinterpret_cast<FU>(quarterSine(b)) ^ sign);
}

template <class FU, size_t... I> inline FU evenHalves(FU a, FU b, std::index_sequence<I...>) {
    return __builtin_shufflevector(a, b, (2 * I)...);
}
template <class FU, size_t... I> inline FU oddHalves(FU a, FU b, std::index_sequence<I...>) {
    return __builtin_shufflevector(a, b, (2 * I + 1)...);
}

constexpr int32_t kSqrtHalfBits = 0x3F3504F3; // sqrt(1/2) as a float

// The normal values of 2N mixed words (gaussianOfWord), as floats within
// kGaussianEstimateError, in the order of the words.
template <class Ops>
inline typename Ops::F gaussianEstimates(typename Ops::DU first, typename Ops::DU second) {
    using F = typename Ops::F;
    using FI = typename Ops::FI;
    using FU = typename Ops::FU;
    constexpr auto lanes = std::make_index_sequence<2 * Ops::kDoubles>();
    const FU low = evenHalves(reinterpret_cast<FU>(first), reinterpret_cast<FU>(second), lanes);
    const FU high = oddHalves(reinterpret_cast<FU>(first), reinterpret_cast<FU>(second), lanes);

    // ln u1 = K ln 2 + ln(1 + f) with 1 + f in [sqrt(1/2), sqrt(2)), and
    // ln(1 + f) = 2 atanh(s), s = f / (2 + f), |s| < 0.1716, to the 7th power
    // of s (the rest is below 8.4e-8 of it). Near 1, f is
    // -(2^32 - 1 - high) / 2^32, within a float's rounding of 1 - u1;
    // elsewhere 1 + f is the mantissa of (high + 1) rounded to a float. The
    // factor -2 of the radius is in the constants.
    const FI nearOne = high >= kNearOneHigh;
    const FU v = high + 1u; // wraps only where nearOne
    const F vf = Ops::toFloat(v);
    const FI bits = reinterpret_cast<FI>(vf);
    const FI exponent = (bits - kSqrtHalfBits) >> 23;
    const F mantissa = reinterpret_cast<F>(bits - (exponent << 23));
    const F belowOne = __builtin_convertvector(reinterpret_cast<FI>(~high), F) * -0x1p-32f;
    const F f = nearOne ? belowOne : mantissa - 1.0f;
    const F k = nearOne ? F{} : __builtin_convertvector(exponent - 32, F);
    const F s = f / (2.0f + f);
    const F s2 = s * s;
    const F minusTwiceLogU1 =
        k * -1.38629436f + s * (-4.0f + s2 * (-1.33333333f + s2 * (-0.8f + s2 * -0.571428571f)));
    const F radius = Ops::sqrt(minusTwiceLogU1);

    // cos(2 pi u2) = sin(2 pi z) for z = 1/4 - |u2 - round(u2)|, in [-1/4, 1/4],
    // exact as an integer of 32 bits before it is a float.
    const FU magnitude = Ops::magnitude(reinterpret_cast<FI>(low));
    const F z =
        __builtin_convertvector(reinterpret_cast<FI>(0x40000000u - magnitude), F) * 0x1p-32f;
    return radius * quarterSine(z);
}

// ------------------------------------------------------------ the record

template <class DU> inline DU mixLanes(DU x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

template <class Ops> inline typename Ops::D fractionLanes(typename Ops::D x) {
    return x - Ops::floor(x);
}

// The value of a periodic shape other than the sine at the fractions x, as
// PeriodicShape gives it: the same operations, so the same doubles.
template <class Ops, int Waveform>
inline typename Ops::D shapeLanes(typename Ops::D x, double half, double amplitude, double duty,
                                  typename Ops::D high, typename Ops::D low) {
    using D = typename Ops::D;
    static_assert(Waveform != SIM_WAVE_SINE, "the sine is estimated two vectors at a time");
    if constexpr (Waveform == SIM_WAVE_SQUARE) {
        return x < duty ? high : low;
    } else if constexpr (Waveform == SIM_WAVE_TRIANGLE) {
        const D u = fractionLanes<Ops>(x + 0.25);
        return half * (u < 0.5 ? 4 * u - 1 : 3 - 4 * u);
    } else {
        return amplitude * (fractionLanes<Ops>(x + 0.5) - 0.5);
    }
}

// A record's samples 2N at a time. Where the shape is exact and no noise is
// added, each code is the plain rule's; otherwise a sample keeps its
// estimate's code when the values within the tolerance of it agree on one,
// and the lanes that do not are worked out by the plain rule.
template <class Ops, int Waveform, bool NoiseWave, bool Noise>
void synthesizeLanes(const ChannelSynthesis &c, const RecordPlan &plan, uint16_t *out,
                     uint32_t entries) {
    using D = typename Ops::D;
    using DU = typename Ops::DU;
    using CI = typename Ops::CI;
    constexpr int N = Ops::kDoubles;
    constexpr int kBlock = 2 * N;
    constexpr bool kPeriodic = Waveform != kNoPeriodicShape;
    constexpr bool kEstimated = Waveform == SIM_WAVE_SINE || NoiseWave || Noise;
    const double offset = c.offset, half = c.amplitude / 2, amplitude = c.amplitude;
    const double duty = c.duty, noise = c.noise, noiseWave = c.noiseWave;
    const double zeroCode = c.zeroCode, codesPerVolt = c.codesPerVolt;
    const double startPhase = c.startPhase, phasePerSample = c.phasePerSample;
    const double tolerance = plan.tolerance, nanCode = plan.nanCode;
    const uint64_t noiseKey = c.noiseKey, waveKey = c.waveKey;
    const D lowestValue = broadcast<D>(kLowestCodeValue + 0.5);
    const D highestValue = broadcast<D>(kHighestCodeValue + 0.5);
    const D squareHigh = broadcast<D>(half), squareLow = broadcast<D>(-half);
    const D tolerances = broadcast<D>(tolerance), farTolerances = broadcast<D>(1 - tolerance);
    const D offsets = broadcast<D>(offset), nanCodes = broadcast<D>(nanCode);

    // Lane j of the first vector holds sample k + j, of the second k + N + j.
    D n[2];
    DU word[2];
    for (int j = 0; j < N; ++j) {
        for (int v = 0; v < 2; ++v) {
            const uint32_t k = 1 + v * N + j;
            n[v][j] = static_cast<double>(static_cast<int64_t>(k) - c.referenceIndex);
            word[v][j] = k * kIndexStride;
        }
    }

    // The block of samples k..k+2N-1: their codes, and a bit for each lane
    // the plain rule has to decide.
    const auto block = [&](CI &codes) {
        D volts[2] = {offsets, offsets};
        D values[2];
        if constexpr (Waveform == SIM_WAVE_SINE) {
            D x[2];
            for (int v = 0; v < 2; ++v)
                x[v] = fractionLanes<Ops>(startPhase + n[v] * phasePerSample);
            Ops::toDoubles(sineEstimate<Ops>(Ops::toFloats(x[0], x[1])), values[0], values[1]);
            for (int v = 0; v < 2; ++v)
                volts[v] = offset + half * values[v];
        } else if constexpr (kPeriodic) {
            for (int v = 0; v < 2; ++v)
                volts[v] = offset + shapeLanes<Ops, Waveform>(
                                        fractionLanes<Ops>(startPhase + n[v] * phasePerSample),
                                        half, amplitude, duty, squareHigh, squareLow);
        }
        // The noise sources in the plain rule's order.
        const auto addNoise = [&](uint64_t key, double rms) {
            Ops::toDoubles(gaussianEstimates<Ops>(mixLanes(key ^ word[0]), mixLanes(key ^ word[1])),
                           values[0], values[1]);
            for (int v = 0; v < 2; ++v)
                volts[v] += rms * values[v];
        };
        if constexpr (NoiseWave) addNoise(waveKey, noiseWave);
        if constexpr (Noise) addNoise(noiseKey, noise);
        D code[2], inside[2];
        for (int v = 0; v < 2; ++v) {
            // Past the middle of the first and the last code every value
            // within the tolerance saturates alike, so y stays within them.
            const D y =
                Ops::clamp(zeroCode + volts[v] * codesPerVolt + 0.5, lowestValue, highestValue);
            code[v] = Ops::floor(y);
            // An estimate's code holds where y lies at least the tolerance
            // inside it (y - code is exact); NaN never does.
            if constexpr (kEstimated)
                inside[v] = y - code[v];
            else
                code[v] = y == y ? code[v] : nanCodes;
            n[v] += kBlock;
            word[v] += kBlock * kIndexStride;
        }
        codes = Ops::codes(code[0], code[1]);
        if constexpr (kEstimated)
            return ~(Ops::within(inside[0], tolerances, farTolerances) |
                     Ops::within(inside[1], tolerances, farTolerances) << N) &
                   ((1 << kBlock) - 1);
        return 0;
    };

    const auto settle = [&](uint32_t k, int open, uint32_t count) {
        for (; open != 0; open &= open - 1) {
            const uint32_t j = static_cast<uint32_t>(__builtin_ctz(static_cast<unsigned>(open)));
            if (j < count) out[k + j] = exactSampleCode(c, k + j);
        }
    };

    uint32_t k = 1;
    CI codes;
    for (; k + kBlock <= entries; k += kBlock) {
        const int open = block(codes);
        std::memcpy(out + k, &codes, sizeof codes);
        settle(k, open, kBlock);
    }
    if (k < entries) {
        const int open = block(codes);
        std::memcpy(out + k, &codes, (entries - k) * sizeof(uint16_t));
        settle(k, open, entries - k);
    }
}

// Indexed [noise generator][added noise].
template <class Ops, int Waveform>
constexpr LaneSynthesizer kLanesByNoise[2][2] = {
    {&synthesizeLanes<Ops, Waveform, false, false>, &synthesizeLanes<Ops, Waveform, false, true>},
    {&synthesizeLanes<Ops, Waveform, true, false>, &synthesizeLanes<Ops, Waveform, true, true>}};

template <class Ops> LaneSynthesizer lanesFor(int32_t waveform, bool noiseWave, bool noise) {
    switch (waveform) {
    case SIM_WAVE_SINE:
        return kLanesByNoise<Ops, SIM_WAVE_SINE>[noiseWave][noise];
    case SIM_WAVE_SQUARE:
        return kLanesByNoise<Ops, SIM_WAVE_SQUARE>[noiseWave][noise];
    case SIM_WAVE_TRIANGLE:
        return kLanesByNoise<Ops, SIM_WAVE_TRIANGLE>[noiseWave][noise];
    case SIM_WAVE_SAWTOOTH:
        return kLanesByNoise<Ops, SIM_WAVE_SAWTOOTH>[noiseWave][noise];
    default:
        return kLanesByNoise<Ops, kNoPeriodicShape>[noiseWave][noise];
    }
}

template <class Ops> void sinesOf(const double *x, double *out, size_t n) {
    constexpr size_t kBlock = 2 * Ops::kDoubles;
    typename Ops::D v[2] = {}, s[2];
    for (size_t i = 0; i < n; i += kBlock) {
        const size_t count = n - i < kBlock ? n - i : kBlock;
        double lanes[kBlock] = {};
        std::memcpy(lanes, x + i, count * sizeof(double));
        std::memcpy(v, lanes, sizeof v);
        Ops::toDoubles(sineEstimate<Ops>(Ops::toFloats(v[0], v[1])), s[0], s[1]);
        std::memcpy(lanes, s, sizeof lanes);
        std::memcpy(out + i, lanes, count * sizeof(double));
    }
}

template <class Ops> void gaussiansOf(const uint64_t *words, double *out, size_t n) {
    constexpr size_t kBlock = 2 * Ops::kDoubles;
    typename Ops::DU w[2] = {};
    for (size_t i = 0; i < n; i += kBlock) {
        const size_t count = n - i < kBlock ? n - i : kBlock;
        uint64_t lanes[kBlock] = {};
        std::memcpy(lanes, words + i, count * sizeof(uint64_t));
        std::memcpy(w, lanes, sizeof w);
        typename Ops::D g[2];
        Ops::toDoubles(gaussianEstimates<Ops>(w[0], w[1]), g[0], g[1]);
        double values[kBlock];
        std::memcpy(values, g, sizeof values);
        std::memcpy(out + i, values, count * sizeof(double));
    }
}

template <class Ops>
constexpr UnitKernels kUnitKernels = {&lanesFor<Ops>, &sinesOf<Ops>, &gaussiansOf<Ops>};

} // namespace
} // namespace sim
