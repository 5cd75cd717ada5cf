// How answers are written: numbers, strings and definite-length blocks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace scpi {

// "no value": what a measure that cannot be had answers.
constexpr std::string_view kNotANumber = "9.9E37";

// The shortest text that reads back as the same double, with an exponent
// (2E-03, 1.33E+00); NaN and the infinities answer 9.9E37.
std::string formatReal(double value);
// A string in double quotes, quotes inside doubled.
std::string quoteString(std::string_view text);
// #<digits><length><bytes>.
std::string definiteBlock(std::string_view bytes);
// The block's header alone, for a caller that appends the bytes itself.
std::string blockHeader(size_t length);

} // namespace scpi
