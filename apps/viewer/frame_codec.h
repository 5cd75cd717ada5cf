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
#include <string_view>
#include <vector>

namespace viewer {

// Pixels 0x00BBGGRR; colours beyond 256 distinct ones take the first colour.
std::string encodeFrame(const std::string &readouts, const uint32_t *pixels, int width, int height);

// The screen a frame message carries, as the page paints it.
struct IndexedScreen {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> palette; // 0x00BBGGRR, at least one colour
    std::vector<uint8_t> indices;  // width x height, row by row from the top
};

// Reads the screen of a frame message: pixels no run reaches, and runs of an
// index beyond the palette, take the first colour. False for a message that
// is not a frame.
bool decodeFrame(std::string_view message, IndexedScreen &screen);

} // namespace viewer
