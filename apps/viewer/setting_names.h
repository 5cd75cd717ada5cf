// The names of the settings' codes, as commands give them and the settings
// read back. Internal to settings.cpp and command_parser.cpp.
#pragma once

#include "json_fields.h"
#include "settings.h"

#include <cstdint>

namespace viewer {

constexpr uint16_t kCentre = 128; // the position code of 0 divisions: 0 V mid-screen

namespace fields {

constexpr Names<3> kCouplings{{"ac", "dc", "gnd"}};
constexpr Names<3> kSources{{"ch1", "ch2", "ext"}};
constexpr Names<2> kSlopes{{"rising", "falling"}};
constexpr Names<3> kSweeps{{"auto", "normal", "single"}};
constexpr Names<2> kRecords{{kRecordNames[0], kRecordNames[1]}};
// Interpolation codes by name: 0 step, 2 linear, any other sin(x)/x.
constexpr Names<3> kInterpolations{{"step", "sinc", "linear"}};
constexpr Names<6> kWaves{{"sine", "square", "triangle", "sawtooth", "dc", "noise"}};
// In the order of Action.
constexpr Names<8> kActions{{"none", "autoset", "run", "stop", "single", "clearStatistics",
                             "clearPersistence", "defaults"}};

} // namespace fields
} // namespace viewer
