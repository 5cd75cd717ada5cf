// The application kit's waveform measures (sduMeasureWaveform) as the
// engine answers them: NaN where the record cannot give a measure.
#pragma once

#include "instrument.h"

#include <cstdint>

namespace scpi {

// Measures `count` codes `interval` seconds apart of a channel's range and
// position. A record that clipped at the top or the bottom of the screen
// hides where the signal went: only its frequency and period are kept, the
// levels and what is timed against them (widths, duty cycle, edges,
// overshoot) are NaN.
Measures kitMeasures(const uint16_t *codes, uint32_t count, double interval, uint16_t voltageCode,
                     uint16_t position);

} // namespace scpi
