// The generators' waveforms as functions of the phase (in periods), and where
// in a period each crosses a level.
#pragma once

#include "DSOVESKUSB_sim.h"

#include <optional>

namespace sim {

// Value of the waveform without offset and noise, in volts, at a phase in
// periods (any real; only its fraction counts). Noise and DC give 0: their
// value is not a function of the phase.
double periodicValue(const SimSignal &signal, double phase);

// Whether the waveform is periodic (has a phase at which it crosses levels).
bool isPeriodic(const SimSignal &signal);

// The fraction of a period, in [0, 1), at which the waveform passes `volts`
// (relative to its offset) going up (rising) or down; none when it never
// passes it (a level at or beyond its peaks, a DC or noise signal).
std::optional<double> crossingPhase(const SimSignal &signal, double volts, bool rising);

} // namespace sim
