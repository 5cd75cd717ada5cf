// A plain line rasteriser, written the way the GDI line rules read: every
// pixel of the whole line computed on its own, then kept if it lies inside.
#pragma once

#include <cstdint>
#include <vector>

namespace reference {

struct Raster {
    int32_t width, height;
    std::vector<uint32_t> pixels; // row by row, 0x00BBGGRR
};

// GDI pen styles 0..6 at width 1; opaque: the gaps of a styled pen take
// `background`, otherwise they are left alone.
void drawLine(Raster &raster, int penStyle, uint32_t color, bool opaque, uint32_t background,
              int32_t x0, int32_t y0, int32_t x1, int32_t y1);

} // namespace reference
