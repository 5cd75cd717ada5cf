#include "waveform.h"

#include <cmath>

namespace sim {
namespace {

constexpr double kPi = 3.141592653589793;

double fraction(double x) { return x - std::floor(x); }

} // namespace

bool isPeriodic(const SimSignal &s) {
    return s.waveform >= SIM_WAVE_SINE && s.waveform <= SIM_WAVE_SAWTOOTH;
}

double periodicValue(const SimSignal &s, double phase) {
    const double half = s.amplitude / 2;
    const double x = fraction(phase);
    switch (s.waveform) {
    case SIM_WAVE_SINE:
        return half * std::sin(2 * kPi * x);
    case SIM_WAVE_SQUARE:
        return x < 0.5 ? half : -half;
    case SIM_WAVE_TRIANGLE: {
        const double u = fraction(x + 0.25);
        return half * (u < 0.5 ? 4 * u - 1 : 3 - 4 * u);
    }
    case SIM_WAVE_SAWTOOTH:
        return s.amplitude * (fraction(x + 0.5) - 0.5);
    default:
        return 0;
    }
}

std::optional<double> crossingPhase(const SimSignal &s, double volts, bool rising) {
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
        return rising ? 0.0 : 0.5;
    case SIM_WAVE_TRIANGLE:
        return fraction(rising ? y / 2 : 0.5 - y / 2);
    case SIM_WAVE_SAWTOOTH:
        return rising ? fraction(y) : 0.5;
    default:
        return std::nullopt;
    }
}

} // namespace sim
