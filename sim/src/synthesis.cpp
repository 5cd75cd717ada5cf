#include "synthesis.h"

#include "front_end.h"
#include "random.h"
#include "synthesis_kernels.h"
#include "waveform.h"

#include <algorithm>
#include <cmath>

namespace sim {
namespace {

// The code of a sample: rounded half up, saturated at the converter's range.
// A phase lost to overflow (a frequency near the largest double) gives NaN,
// which no integer holds: such a sample reads 0 V.
uint16_t sampleCode(double zeroCode, double codesPerVolt, double volts) {
    double code = std::floor(zeroCode + volts * codesPerVolt + 0.5);
    if (std::isnan(code)) code = zeroCode;
    return static_cast<uint16_t>(
        static_cast<int>(std::clamp<double>(code, kLowestCode, kHighestCode)));
}

// Sample k by the plain rule, one waveform and noise sources known at compile
// time.
template <int Waveform, bool NoiseWave, bool Noise>
uint16_t exactCode(const ChannelSynthesis &c, uint32_t k) {
    double volts = c.offset;
    if constexpr (Waveform != kNoPeriodicShape) {
        const double n = static_cast<double>(static_cast<int64_t>(k) - c.referenceIndex);
        volts += PeriodicShape(c.amplitude, c.duty)
                     .at<Waveform>(fraction(c.startPhase + n * c.phasePerSample));
    }
    if constexpr (NoiseWave) volts += c.noiseWave * gaussian(c.waveKey, k);
    if constexpr (Noise) volts += c.noise * gaussian(c.noiseKey, k);
    return sampleCode(c.zeroCode, c.codesPerVolt, volts);
}

// A record sample by sample, for the records the lanes do not cover.
template <int Waveform, bool NoiseWave, bool Noise>
void exactRecord(const ChannelSynthesis &c, uint16_t *out, uint32_t entries) {
    for (uint32_t k = 1; k < entries; ++k)
        out[k] = exactCode<Waveform, NoiseWave, Noise>(c, k);
}

using ExactSynthesizer = void (*)(const ChannelSynthesis &, uint16_t *, uint32_t);
using ExactSample = uint16_t (*)(const ChannelSynthesis &, uint32_t);

struct ExactPaths {
    ExactSynthesizer record;
    ExactSample sample;
};

// Indexed [noise generator][added noise].
template <int Waveform>
constexpr ExactPaths kExactByNoise[2][2] = {
    {{&exactRecord<Waveform, false, false>, &exactCode<Waveform, false, false>},
     {&exactRecord<Waveform, false, true>, &exactCode<Waveform, false, true>}},
    {{&exactRecord<Waveform, true, false>, &exactCode<Waveform, true, false>},
     {&exactRecord<Waveform, true, true>, &exactCode<Waveform, true, true>}}};

// kNoPeriodicShape for DC, noise, a grounded input or a code the generator
// does not know.
int32_t shapeOf(const ChannelSynthesis &c) {
    switch (c.waveform) {
    case SIM_WAVE_SINE:
    case SIM_WAVE_SQUARE:
    case SIM_WAVE_TRIANGLE:
    case SIM_WAVE_SAWTOOTH:
        return c.waveform;
    default:
        return kNoPeriodicShape;
    }
}

const ExactPaths &exactPaths(const ChannelSynthesis &c) {
    const bool noiseWave = c.noiseWave > 0, noise = c.noise > 0;
    switch (shapeOf(c)) {
    case SIM_WAVE_SINE:
        return kExactByNoise<SIM_WAVE_SINE>[noiseWave][noise];
    case SIM_WAVE_SQUARE:
        return kExactByNoise<SIM_WAVE_SQUARE>[noiseWave][noise];
    case SIM_WAVE_TRIANGLE:
        return kExactByNoise<SIM_WAVE_TRIANGLE>[noiseWave][noise];
    case SIM_WAVE_SAWTOOTH:
        return kExactByNoise<SIM_WAVE_SAWTOOTH>[noiseWave][noise];
    default:
        return kExactByNoise<kNoPeriodicShape>[noiseWave][noise];
    }
}

// Whether the lanes can work a record out: a sample's offset from the
// reference and, for a periodic shape, its phase stay far enough below 2^51
// that the lanes' floor is exact.
bool withinLanes(const ChannelSynthesis &c, uint32_t entries) {
    constexpr double kLargestPhase = 0x1p50;
    if (!std::isfinite(c.zeroCode) || c.referenceIndex > (int64_t{1} << 40) ||
        c.referenceIndex < -(int64_t{1} << 40))
        return false;
    if (shapeOf(c) == kNoPeriodicShape) return true;
    const double ends[2] = {static_cast<double>(1 - c.referenceIndex),
                            static_cast<double>(int64_t{entries} - 1 - c.referenceIndex)};
    const double farthest = std::max(std::fabs(ends[0]), std::fabs(ends[1]));
    return std::fabs(c.startPhase) + farthest * std::fabs(c.phasePerSample) < kLargestPhase;
}

// How far an estimated pre-rounding code can lie from the plain one: the
// estimates' errors times the scale, and a few ulps of the largest magnitude
// in the sum for the roundings that differ (2^-45 of it is a wide margin).
// NaN or infinite where the settings are too large to bound.
double toleranceOf(const ChannelSynthesis &c) {
    const bool sine = shapeOf(c) == SIM_WAVE_SINE;
    const double half = shapeOf(c) != kNoPeriodicShape ? std::fabs(c.amplitude / 2) : 0;
    const double noiseScale =
        (c.noiseWave > 0 ? std::fabs(c.noiseWave) : 0) + (c.noise > 0 ? std::fabs(c.noise) : 0);
    const double scale = std::fabs(c.codesPerVolt);
    const double estimateError =
        (sine ? half * kSineEstimateError : 0) + noiseScale * kGaussianEstimateError;
    return scale * estimateError +
           0x1p-45 * (scale * (std::fabs(c.offset) + 2 * half + kLargestGaussian * noiseScale) +
                      std::fabs(c.zeroCode) + 1);
}

bool estimated(const ChannelSynthesis &c) {
    return shapeOf(c) == SIM_WAVE_SINE || c.noiseWave > 0 || c.noise > 0;
}

} // namespace

const UnitKernels &kernelsOf(VectorUnit unit) {
#if SIM_X86_VECTOR_UNITS
    if (unit == VectorUnit::Avx512) return kAvx512Kernels;
    if (unit == VectorUnit::Avx2) return kAvx2Kernels;
#endif
    (void)unit;
    return kBaselineKernels;
}

uint16_t exactSampleCode(const ChannelSynthesis &c, uint32_t k) {
    return exactPaths(c).sample(c, k);
}

void synthesizeOn(VectorUnit unit, const ChannelSynthesis &c, uint16_t *out, uint32_t entries) {
    if (entries <= 1) return;
    const bool noiseWave = c.noiseWave > 0, noise = c.noise > 0;
    if (shapeOf(c) == kNoPeriodicShape && !noiseWave && !noise) {
        // The offset alone: every sample the same.
        std::fill(out + 1, out + entries, sampleCode(c.zeroCode, c.codesPerVolt, c.offset));
        return;
    }
    const RecordPlan plan{estimated(c) ? toleranceOf(c) : 0,
                          std::clamp<double>(c.zeroCode, kLowestCode, kHighestCode)};
    // An estimate's code is kept only where the tolerance is well below a
    // code (false for NaN too).
    if (!withinLanes(c, entries) || !(plan.tolerance < 0.25)) {
        exactPaths(c).record(c, out, entries);
        return;
    }
    kernelsOf(unit).lanes(shapeOf(c), noiseWave, noise)(c, plan, out, entries);
}

void synthesize(const ChannelSynthesis &channel, uint16_t *out, uint32_t entries) {
    synthesizeOn(widestVectorUnit(), channel, out, entries);
}

} // namespace sim
