// The synthesis as its rule reads, one sample at a time: the waveform at the
// sample's phase, the offset, each noise source, the rounded and saturated
// code. The synthesis test holds the fast paths to it, and the simulator's
// benchmark measures it beside them.
#pragma once

#include "DSOVESKUSB_sim.h"
#include "random.h"
#include "synthesis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace simtest {

inline double plainFraction(double x) { return x - std::floor(x); }

inline double plainPeriodicValue(int32_t waveform, double amplitude, double duty, double phase) {
    const double half = amplitude / 2;
    const double x = plainFraction(phase);
    switch (waveform) {
    case SIM_WAVE_SINE:
        return half * std::sin(2 * 3.141592653589793 * x);
    case SIM_WAVE_SQUARE:
        return x < duty ? half : -half;
    case SIM_WAVE_TRIANGLE: {
        const double u = plainFraction(x + 0.25);
        return half * (u < 0.5 ? 4 * u - 1 : 3 - 4 * u);
    }
    case SIM_WAVE_SAWTOOTH:
        return amplitude * (plainFraction(x + 0.5) - 0.5);
    default:
        return 0;
    }
}

inline std::vector<uint16_t> plainRecord(const sim::ChannelSynthesis &c, uint32_t entries) {
    std::vector<uint16_t> out(entries, 0);
    for (uint32_t k = 1; k < entries; ++k) {
        const double n = static_cast<double>(static_cast<int64_t>(k) - c.referenceIndex);
        double volts = c.offset;
        if (c.waveform != sim::kNoPeriodicShape)
            volts += plainPeriodicValue(c.waveform, c.amplitude, c.duty,
                                        c.startPhase + n * c.phasePerSample);
        if (c.noiseWave > 0) volts += c.noiseWave * sim::gaussian(c.waveKey, k);
        if (c.noise > 0) volts += c.noise * sim::gaussian(c.noiseKey, k);
        double code = std::floor(c.zeroCode + volts * c.codesPerVolt + 0.5);
        if (std::isnan(code)) code = c.zeroCode;
        out[k] = static_cast<uint16_t>(static_cast<int>(std::clamp<double>(code, -256, 511)));
    }
    return out;
}

} // namespace simtest
