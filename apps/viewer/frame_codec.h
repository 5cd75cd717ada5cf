// The compact form in which a drawn screen travels to the page: a palette of
// the few colours the SDK draws and the pixels as runs of palette indices.
//
//   "SVF1", u32 length of the JSON readouts, the readouts (UTF-8),
//   u16 width, u16 height, u16 palette size n, n x (r, g, b),
//   then runs to the end: u8 palette index, run length as LEB128 (1 or more).
// Integers are little-endian; runs cover the pixels row by row from the top.
#pragma once

#include <cstdint>
#include <string>

namespace viewer {

// Pixels 0x00BBGGRR; colours beyond 256 distinct ones take the first colour.
std::string encodeFrame(const std::string &readouts, const uint32_t *pixels, int width, int height);

} // namespace viewer
