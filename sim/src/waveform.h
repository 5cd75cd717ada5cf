// The generators' waveforms as functions of the phase (in periods), and where
// in a period each crosses a level.
#pragma once

#include "DSOVESKUSB_sim.h"

#include <cmath>
#include <optional>

namespace sim {

// The fraction of a phase in periods, in [0, 1).
inline double fraction(double x) { return x - std::floor(x); }

// The share of a square's period it spends high, in percent, unless set.
constexpr double kDefaultDutyPercent = 50;

// What a channel's generator is set to: the signal, and for a square wave the
// percentage of each period it is high (above 0, below 100). The duty cycle
// is not part of SimSignal so that the public structure keeps its layout.
struct Generator {
    SimSignal signal;
    double dutyPercent = kDefaultDutyPercent;
};

// Whether a duty cycle in percent is one a generator takes.
inline bool validDutyPercent(double percent) { return percent > 0 && percent < 100; }

// One period of a periodic waveform, without offset and noise, in volts, at
// the fraction x in [0, 1) of the period; inline, for the synthesis's loops.
// Noise and DC have no shape: their value is not a function of the phase.
struct PeriodicShape {
    double amplitude;
    double half; // amplitude / 2
    double duty; // fraction of a square's period it is high

    PeriodicShape(double peakToPeak, double dutyFraction)
        : amplitude(peakToPeak), half(peakToPeak / 2), duty(dutyFraction) {}

    template <int Waveform> double at(double x) const {
        static_assert(Waveform >= SIM_WAVE_SINE && Waveform <= SIM_WAVE_SAWTOOTH);
        if constexpr (Waveform == SIM_WAVE_SINE) {
            return half * std::sin(2 * 3.141592653589793 * x);
        } else if constexpr (Waveform == SIM_WAVE_SQUARE) {
            return x < duty ? half : -half;
        } else if constexpr (Waveform == SIM_WAVE_TRIANGLE) {
            const double u = fraction(x + 0.25);
            return half * (u < 0.5 ? 4 * u - 1 : 3 - 4 * u);
        } else {
            return amplitude * (fraction(x + 0.5) - 0.5);
        }
    }
};

// Whether the waveform is periodic (has a phase at which it crosses levels).
bool isPeriodic(const SimSignal &signal);

// The fraction of a period, in [0, 1), at which the generator's waveform
// passes `volts` (relative to its offset) going up (rising) or down; none when
// it never passes it (a level at or beyond its peaks, a DC or noise signal).
std::optional<double> crossingPhase(const Generator &generator, double volts, bool rising);

} // namespace sim
