// What the cursors read on a record: each cursor's position, the difference
// of each pair, 1/dt, and each trace's volts at the two time cursors (the
// entry nearest each; none outside the record's samples).
#pragma once

#include "capture.h"
#include "settings.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <vector>

namespace viewer {

// `math`: the capture's math record, empty when the math trace is off;
// `settings`: the cursors and the math trace's scale in force.
nlohmann::json cursorReadouts(const Capture &capture, const std::vector<uint16_t> &math,
                              const Settings &settings);

} // namespace viewer
