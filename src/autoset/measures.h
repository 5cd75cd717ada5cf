// Autoset's measures of one channel's record. Both read only the first 10240
// entries and never write the record.
#pragma once

#include <cstdint>

namespace sdk::autoset {

// Result of MeasurePeriod when the record holds no complete period.
constexpr uint16_t kNoPeriod = 10240;

// Peak-to-peak span of entries 100..9899, in codes: max - min, with the
// maximum starting at 0 and the minimum at 255 (unsigned compares).
uint16_t MeasureAmplitude(const uint16_t *record);

// Entries from the first falling crossing to the next falling crossing that
// follows a rising one, over entries 101..10239; crossings leave a band of
// 6 codes around the midpoint of the span's extremes, and entry 0 seeds the
// crossing state. kNoPeriod when no such pair exists.
uint16_t MeasurePeriod(const uint16_t *record);

} // namespace sdk::autoset
