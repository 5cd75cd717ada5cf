// Autoset's measures of one channel's record (its first 10240 entries).
#pragma once

#include <cstdint>

namespace sdk::autoset {

// Peak-to-peak span of entries 100..9899, in codes.
uint16_t MeasureAmplitude(const uint16_t *record);

// Entries between the first falling crossing and the next falling crossing
// after a rising one (hysteresis of 6 codes around the midpoint), or 10240.
uint16_t MeasurePeriod(const uint16_t *record);

} // namespace sdk::autoset
