#include "waveform.h"

#include <cmath>

namespace sim {
namespace {

constexpr double kPi = 3.141592653589793;

} // namespace

bool isPeriodic(const SimSignal &s) {
    return s.waveform >= SIM_WAVE_SINE && s.waveform <= SIM_WAVE_SAWTOOTH;
}

std::optional<double> crossingPhase(const Generator &g, double volts, bool rising) {
    const SimSignal &s = g.signal;
    if (!isPeriodic(s) || !(s.amplitude > 0)) return std::nullopt;
    // The level as a fraction of peak-to-peak, strictly between the peaks.
    const double y = volts / s.amplitude;
    if (!(y > -0.5 && y < 0.5)) return std::nullopt;
    switch (s.waveform) {
    case SIM_WAVE_SINE: {
        const double up = std::asin(2 * y) / (2 * kPi);
        return fraction(rising ? up : 0.5 - up);
    }
    case SIM_WAVE_SQUARE:
        return rising ? 0.0 : g.dutyPercent / 100;
    case SIM_WAVE_TRIANGLE:
        return fraction(rising ? y / 2 : 0.5 - y / 2);
    case SIM_WAVE_SAWTOOTH:
        return rising ? fraction(y) : 0.5;
    default:
        return std::nullopt;
    }
}

} // namespace sim
