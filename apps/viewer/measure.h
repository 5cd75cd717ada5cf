// The kit's measures of what the screen shows, with a frequency that holds
// while fewer than two periods are on screen.
#pragma once

#include "SDKVESKDLL_units.h"

#include <cstdint>

namespace viewer {

// sduMeasure(), and where the record holds fewer than two rising crossings,
// the period from its falling ones: 1.5 periods of a symmetric wave always
// hold two crossings of one direction, whatever their phase, where the rising
// ones alone come and go with it.
SduMeasures measureRecord(const uint16_t *record, uint32_t count, double interval,
                          uint16_t voltageCode, uint16_t position);

} // namespace viewer
