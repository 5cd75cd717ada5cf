#include "synthesis.h"

#include "front_end.h"
#include "random.h"
#include "sine_estimate.h"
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

// A sine's samples. The library's sine is most of a record's time, so each
// sample's code is first worked out from the sine estimate; it is kept when
// the estimate lies far enough from a code's edge that any sine within the
// estimate's error of it gives the same code: all but about twice the
// tolerance in codes of the samples (3 in 10^5 for a 3 Vpp sine at 1 V per
// division). Those, and records whose settings are too large to bound, are
// worked out with the library's sine as the plain rule does.
template <bool NoiseWave, bool Noise>
void synthesizeSine(const ChannelSynthesis &c, uint16_t *out, uint32_t entries) {
    const PeriodicShape shape(c.amplitude, c.duty);
    const double offset = c.offset, noise = c.noise, noiseWave = c.noiseWave;
    const double zeroCode = c.zeroCode, codesPerVolt = c.codesPerVolt;
    const double startPhase = c.startPhase, phasePerSample = c.phasePerSample;
    const int64_t referenceIndex = c.referenceIndex;
    const uint64_t noiseKey = c.noiseKey, waveKey = c.waveKey;
    // How far the estimated pre-rounding code can lie from the plain one: the
    // sine's error times the scale, and a few ulps of the largest magnitude in
    // the sum for the roundings that differ (2^-45 of it is a wide margin).
    const double largestNoise = kLargestGaussian * ((NoiseWave ? std::fabs(noiseWave) : 0) +
                                                    (Noise ? std::fabs(noise) : 0));
    const double scale = std::fabs(codesPerVolt);
    const double tolerance =
        scale * std::fabs(shape.half) * kSineEstimateError +
        0x1p-45 * (scale * (std::fabs(offset) + 2 * std::fabs(shape.half) + largestNoise) +
                   std::fabs(zeroCode) + 1);
    const bool estimate = tolerance < 0.25; // false for NaN too
    const double *sines = sineEstimateTable();

    for (uint32_t k = 1; k < entries; ++k) {
        const double n = static_cast<double>(static_cast<int64_t>(k) - referenceIndex);
        const double x = fraction(startPhase + n * phasePerSample);
        double noiseWaveSample = 0, noiseSample = 0; // added in the plain rule's order
        if constexpr (NoiseWave) noiseWaveSample = noiseWave * gaussian(waveKey, k);
        if constexpr (Noise) noiseSample = noise * gaussian(noiseKey, k);
        // x is NaN where the phase overflowed, and 1 where a phase just below a
        // whole period rounds up to it.
        if (estimate && x >= 0 && x < 1) {
            double volts = offset + shape.half * sineEstimate(sines, x);
            if constexpr (NoiseWave) volts += noiseWaveSample;
            if constexpr (Noise) volts += noiseSample;
            const double y = zeroCode + volts * codesPerVolt + 0.5;
            const double low =
                std::clamp<double>(std::floor(y - tolerance), kLowestCode, kHighestCode);
            const double high =
                std::clamp<double>(std::floor(y + tolerance), kLowestCode, kHighestCode);
            if (low == high) {
                out[k] = static_cast<uint16_t>(static_cast<int>(low));
                continue;
            }
        }
        double volts = offset + shape.at<SIM_WAVE_SINE>(x);
        if constexpr (NoiseWave) volts += noiseWaveSample;
        if constexpr (Noise) volts += noiseSample;
        out[k] = sampleCode(zeroCode, codesPerVolt, volts);
    }
}

// One loop per combination of shape and noise sources, so that the loop over
// a record's entries holds no test of what the record is made of. The
// settings are copied to scalar locals (as in synthesizeSine): the library
// calls in the loop could change the caller's structure for all the compiler
// knows, so it would reload them, and a copy of the whole structure stays in
// memory under the sanitizers (7 % slower in the fuzz build).
template <int Waveform, bool NoiseWave, bool Noise>
void synthesizeAs(const ChannelSynthesis &c, uint16_t *out, uint32_t entries) {
    if constexpr (Waveform == SIM_WAVE_SINE) {
        synthesizeSine<NoiseWave, Noise>(c, out, entries);
        return;
    }
    const PeriodicShape shape(c.amplitude, c.duty);
    const double offset = c.offset, noise = c.noise, noiseWave = c.noiseWave;
    const double zeroCode = c.zeroCode, codesPerVolt = c.codesPerVolt;
    const double startPhase = c.startPhase, phasePerSample = c.phasePerSample;
    const int64_t referenceIndex = c.referenceIndex;
    const uint64_t noiseKey = c.noiseKey, waveKey = c.waveKey;
    for (uint32_t k = 1; k < entries; ++k) {
        double volts = offset;
        if constexpr (Waveform != kNoPeriodicShape) {
            const double n = static_cast<double>(static_cast<int64_t>(k) - referenceIndex);
            volts += shape.at<Waveform>(fraction(startPhase + n * phasePerSample));
        }
        if constexpr (NoiseWave) volts += noiseWave * gaussian(waveKey, k);
        if constexpr (Noise) volts += noise * gaussian(noiseKey, k);
        out[k] = sampleCode(zeroCode, codesPerVolt, volts);
    }
}

// The offset alone: every sample the same.
template <>
void synthesizeAs<kNoPeriodicShape, false, false>(const ChannelSynthesis &c, uint16_t *out,
                                                  uint32_t entries) {
    if (entries > 1)
        std::fill(out + 1, out + entries, sampleCode(c.zeroCode, c.codesPerVolt, c.offset));
}

using Synthesizer = void (*)(const ChannelSynthesis &, uint16_t *, uint32_t);

// Indexed [noise generator][added noise].
template <int Waveform>
constexpr Synthesizer kByNoise[2][2] = {
    {&synthesizeAs<Waveform, false, false>, &synthesizeAs<Waveform, false, true>},
    {&synthesizeAs<Waveform, true, false>, &synthesizeAs<Waveform, true, true>}};

Synthesizer synthesizerFor(const ChannelSynthesis &c) {
    const bool noiseWave = c.noiseWave > 0, noise = c.noise > 0;
    switch (c.waveform) {
    case SIM_WAVE_SINE:
        return kByNoise<SIM_WAVE_SINE>[noiseWave][noise];
    case SIM_WAVE_SQUARE:
        return kByNoise<SIM_WAVE_SQUARE>[noiseWave][noise];
    case SIM_WAVE_TRIANGLE:
        return kByNoise<SIM_WAVE_TRIANGLE>[noiseWave][noise];
    case SIM_WAVE_SAWTOOTH:
        return kByNoise<SIM_WAVE_SAWTOOTH>[noiseWave][noise];
    default:
        return kByNoise<kNoPeriodicShape>[noiseWave][noise];
    }
}

} // namespace

void synthesize(const ChannelSynthesis &channel, uint16_t *out, uint32_t entries) {
    synthesizerFor(channel)(channel, out, entries);
}

} // namespace sim
