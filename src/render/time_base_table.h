// Time per division and sample rate of each time base, from the instrument's
// tables.
#pragma once

#include "instrument/instrument_tables.h"

#include <cstdint>

namespace sdk::render {

using TimeBaseRow = instrument::TimeBaseRow;

constexpr const TimeBaseRow &timeBaseRow(uint16_t timeBase) {
    return timeBase < instrument::kTimeBases ? instrument::kTimeBaseRows[timeBase]
                                             : instrument::kDefaultTimeBase;
}

} // namespace sdk::render
