// A raster of 32-bit pixels that draws one-pixel lines exactly as GDI does on
// a memory DC, for the drawing surfaces and for tests on both platforms.
//
// The rules, established on GDI memory DCs with DIB sections:
// - A line from (x0, y0) to (x1, y1) steps along its major axis (x when
//   |dx| >= |dy|) over n = max(|dx|, |dy|) pixels, the end point excluded.
//   Pixel i lies at minor offset ceil(i * d / n - 1/2), d the minor delta:
//   the nearest pixel, halves going to the smaller coordinate in every octant.
// - Styled pens repeat a pattern of on and off runs counted in pixels from the
//   line's own start: each line starts the pattern afresh, and clipping does
//   not move its phase. PS_DOT is 3 on, 3 off.
// - The off runs take the background colour when the background mode is
//   OPAQUE and are left untouched when it is TRANSPARENT.
// - Clipping to the raster leaves every visible pixel where the unclipped
//   line puts it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sdk::platform {

// Pixel values are colours as GDI writes them, 0x00BBGGRR.
using Pixel = uint32_t;

enum class BackgroundMode : int { Transparent = 1, Opaque = 2 };

// How a one-pixel line is painted: its colour, its pattern of on and off
// pixels, and what the off pixels get.
struct LineStyle {
    Pixel color = 0;
    Pixel gapColor = 0;
    bool visible = true;    // false for PS_NULL
    bool patterned = false; // false: every pixel on
    bool paintGaps = false; // OPAQUE background on a patterned pen
    uint8_t period = 1;     // pattern length in pixels
    uint32_t onMask = 1;    // bit k set: pattern pixel k is on
};

// The style GDI gives a cosmetic pen of `penStyle` (PS_SOLID .. PS_INSIDEFRAME;
// other values draw solid) and colour on a DC with the given background.
LineStyle lineStyleFor(int penStyle, uint32_t color, BackgroundMode mode, uint32_t background);

class RasterCanvas {
  public:
    RasterCanvas(int32_t width, int32_t height, Pixel fill = 0);

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    const Pixel *pixels() const { return pixels_.data(); }
    Pixel pixel(int32_t x, int32_t y) const { return pixels_[index(x, y)]; }
    void fill(Pixel color);

    // Draws from (x0, y0) up to but not including (x1, y1).
    void drawLine(const LineStyle &style, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

  private:
    size_t index(int32_t x, int32_t y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
    }
    template <bool Patterned>
    void drawSpan(const LineStyle &style, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

    int32_t width_;
    int32_t height_;
    std::vector<Pixel> pixels_;
};

} // namespace sdk::platform
