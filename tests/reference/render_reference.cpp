#include "render_reference.h"

#include <cstdlib>
#include <string>

namespace reference {
namespace {

// The pattern as on/off characters, one per pixel; empty = solid.
std::string patternOf(int style) {
    switch (style) {
    case 1:
        return std::string(18, '1') + std::string(6, '0');
    case 2:
        return "111000";
    case 3:
        return std::string(9, '1') + "000000" + "111" + "000000";
    case 4:
        return std::string(9, '1') + "000" + "111" + "000" + "111" + "000";
    default:
        return "";
    }
}

// floor(a / b) for b > 0.
int64_t floorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

} // namespace

void drawLine(Raster &raster, int penStyle, uint32_t color, bool opaque, uint32_t background,
              int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (penStyle == 5) return;
    const std::string pattern = patternOf(penStyle);
    const int64_t dx = int64_t{x1} - x0, dy = int64_t{y1} - y0;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const int64_t n = xMajor ? std::llabs(dx) : std::llabs(dy);
    for (int64_t i = 0; i < n; ++i) {
        // Along the major axis one pixel per step; across it the nearest
        // pixel, ceil(i * d / n - 1/2) = -floor((n - 2 i d) / 2n).
        const int64_t d = xMajor ? dy : dx;
        const int64_t minor = -floorDiv(n - 2 * i * d, 2 * n);
        const int64_t major = i * ((xMajor ? dx : dy) > 0 ? 1 : -1);
        const int64_t x = x0 + (xMajor ? major : minor), y = y0 + (xMajor ? minor : major);
        if (x < 0 || y < 0 || x >= raster.width || y >= raster.height) continue;
        uint32_t &p = raster.pixels[static_cast<size_t>(y * raster.width + x)];
        const bool on = pattern.empty() || pattern[static_cast<size_t>(i) % pattern.size()] == '1';
        if (on)
            p = color & 0xFFFFFF;
        else if (opaque)
            p = background & 0xFFFFFF;
    }
}

} // namespace reference
