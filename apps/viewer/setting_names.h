// The names of the settings' codes, as commands give them and the settings
// read back. Internal to settings.cpp and command_parser.cpp.
#pragma once

#include "settings.h"

#include <array>
#include <cstddef>
#include <string>

namespace viewer {

constexpr double kMiddleCode = 128; // the position code of 0 divisions: 0 V mid-screen

template <size_t N> struct Names {
    std::array<const char *, N> names;
    // The index of `name`, or -1.
    int find(const std::string &name) const {
        for (size_t i = 0; i < N; ++i)
            if (name == names[i]) return static_cast<int>(i);
        return -1;
    }
    std::string list() const {
        std::string out;
        for (size_t i = 0; i < N; ++i)
            out += (i ? ", " : "") + std::string(names[i]);
        return out;
    }
};

constexpr Names<3> kCouplings{{"ac", "dc", "gnd"}};
constexpr Names<3> kSources{{"ch1", "ch2", "ext"}};
constexpr Names<2> kSlopes{{"rising", "falling"}};
constexpr Names<3> kSweeps{{"auto", "normal", "single"}};
constexpr Names<2> kRecords{{kRecordNames[0], kRecordNames[1]}};
// Interpolation codes by name: 0 step, 2 linear, any other sin(x)/x.
constexpr Names<3> kInterpolations{{"step", "sinc", "linear"}};
constexpr Names<6> kWaves{{"sine", "square", "triangle", "sawtooth", "dc", "noise"}};
constexpr Names<5> kActions{{"none", "autoset", "run", "stop", "single"}};

} // namespace viewer
