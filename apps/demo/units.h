// Numbers as text with SI prefixes; the instrument's ranges as numbers come
// from the application kit (SDKVESKDLL_units.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace demo {

constexpr int kVoltageCodes = 9; // range codes 0..8
constexpr int kTimeBases = 25;   // time bases 0..24

// "500 mV", "2 us", "1.5 kHz": three significant digits, an SI prefix, the unit.
std::string withPrefix(double value, std::string_view unit);

// A number with an optional SI prefix and the unit, e.g. "200us", "0.5V",
// "500mV", "2" (no unit needed); nullopt when it is not one.
std::optional<double> parseWithPrefix(std::string_view text, std::string_view unit);

} // namespace demo
