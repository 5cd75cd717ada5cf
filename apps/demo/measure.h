// What the demo reports of a channel: frequency and peak-to-peak voltage,
// measured on the entries the screen shows.
#pragma once

#include <cstddef>
#include <cstdint>

namespace demo {

struct Measurement {
    double vpp = 0;       // volts
    bool clipped = false; // the trace reaches the top or bottom of the screen
    double frequency = 0; // Hz; 0 when fewer than two periods are seen
};

// `entries` codes from `record`, `interval` seconds apart, at a range of
// `voltsPerDivision`.
Measurement measure(const uint16_t *record, size_t entries, double interval,
                    double voltsPerDivision);

} // namespace demo
