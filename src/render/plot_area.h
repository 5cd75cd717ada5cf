// The plot area of a PanelRect and the coordinate rules every drawing export
// follows: fields widened to signed 32 bits, products in double precision in
// the order written, truncation toward zero, centre lines at the integer half
// of a signed sum, and the row of a sample code.
#pragma once

#include "SDKVESKDLL.h"

#include <cstdint>

namespace sdk::render {

// Sample codes at or below this lie on the screen; 255 is the top edge.
constexpr int32_t kTopCode = 255;

struct PlotArea {
    int32_t left, top;
    int32_t right, bottom; // Width - RightMargin, Height - BottomMargin
    int32_t width, height; // PW, PH

    explicit PlotArea(const PanelRect &p)
        : left(p.LeftMargin), top(p.TopMargin), right(int32_t{p.Width} - p.RightMargin),
          bottom(int32_t{p.Height} - p.BottomMargin), width(right - left), height(bottom - top) {}

    double rowSpacing() const { return height * 0.125; }
    double columnSpacing() const { return width * 0.1; }
    // PH / 256: the height of one code step.
    double codeScale() const { return height * 0.00390625; }
};

// Double to device coordinate: truncation toward zero. Every coordinate the
// drawing makes from 16-bit fields lies well inside 32 bits.
inline int32_t truncate(double v) { return static_cast<int32_t>(v); }

// Centre line: the signed sum halved, truncated toward zero.
inline int32_t halfOf(int32_t sum) { return sum / 2; }

// Row of code v in 0..255: TopMargin + trunc((255 - v) * ys).
inline int32_t codeRow(int32_t top, int32_t code, double codeScale) {
    return top + truncate((kTopCode - code) * codeScale);
}

} // namespace sdk::render
