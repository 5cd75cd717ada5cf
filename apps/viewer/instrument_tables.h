// The instrument's tables as the page reads them, from the kit and the SDK
// through the C++ API: the page keeps no copy of its own.
#pragma once

#include <nlohmann/json.hpp>

namespace viewer {

// Volts per division of each range code; for each time base its time per
// division (and as text), the sample rate the SDK reports for it, and whether
// roll mode and the software trigger (with a 10K and with a 32K record) can
// run there.
nlohmann::json instrumentTables();

} // namespace viewer
