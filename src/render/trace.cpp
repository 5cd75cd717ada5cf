// sdDisplayData and DrawTrace: a display record of 500 codes as line segments
// or single-pixel dots.
#include "platform/gdi.h"
#include "render/plot_area.h"
#include "render/render.h"

#include <algorithm>

namespace sdk::render {
namespace {

constexpr int kPoints = SDK_DISPLAY_LENGTH;
constexpr int32_t kNoPointCode = 300; // this code and above: no point at all

// Each component scaled by intensity / 255 in integer arithmetic; the pen gets
// its low 8 bits.
uint32_t penColor(const TraceColor &c, uint16_t intensity) {
    auto scaled = [intensity](uint16_t component) {
        return static_cast<uint32_t>(int64_t{component} * intensity / 255) & 0xFFu;
    };
    return scaled(c.Blue) << 16 | scaled(c.Green) << 8 | scaled(c.Red);
}

// Point i of the record lies at x(i) = LeftMargin + trunc(i * xs).
struct TraceGeometry {
    int32_t left, top;
    double xs, ys;

    explicit TraceGeometry(const PlotArea &a)
        : left(a.left), top(a.top), xs(a.width * 0.002), ys(a.codeScale()) {}
    int32_t x(int i) const { return left + truncate(i * xs); }
    // Codes 256..299 are drawn on the top edge.
    int32_t endRow(int32_t code) const { return codeRow(top, std::min(code, kTopCode), ys); }
};

// A run of equal codes at 0, at 255 or above 255 is clamped or off screen and
// draws nothing.
bool drawable(int32_t p, int32_t q) { return p != q || (p >= 1 && p <= kTopCode - 1); }

void drawLines(SdkDeviceContext dc, const TraceGeometry &g, const uint16_t *display) {
    for (int i = 1; i < kPoints; ++i) {
        const int32_t p = display[i - 1], q = display[i];
        if (p >= kNoPointCode || q >= kNoPointCode || !drawable(p, q)) continue;
        const int32_t x0 = g.x(i - 1), y0 = g.endRow(p), x1 = g.x(i), y1 = g.endRow(q);
        // One pass for each end on the screen: a segment with both ends on
        // screen is drawn twice, one with an end above it once.
        const int passes = (p <= kTopCode) + (q <= kTopCode);
        for (int pass = 0; pass < passes; ++pass) {
            platform::moveTo(dc, x0, y0);
            platform::lineTo(dc, x1, y1);
        }
    }
}

void drawDots(SdkDeviceContext dc, const TraceGeometry &g, const uint16_t *display) {
    for (int i = 1; i < kPoints; ++i) {
        const int32_t q = display[i];
        if (q == 0 || q >= kTopCode) continue;
        const int32_t x = g.x(i) + 1, y = codeRow(g.top, q, g.ys);
        platform::moveTo(dc, x, y);
        platform::lineTo(dc, x, y + 1);
    }
}

} // namespace

uint16_t DrawTrace(SdkDeviceContext dc, const PanelRect *panel, uint16_t drawMode,
                   const uint16_t *display, uint16_t intensity, const TraceColor *color) {
    platform::ScopedPen pen(dc, platform::PenSolid, penColor(*color, intensity));
    const TraceGeometry geometry{PlotArea(*panel)};
    if (drawMode == 1)
        drawLines(dc, geometry, display);
    else
        drawDots(dc, geometry, display);
    return 1;
}

} // namespace sdk::render

extern "C" uint16_t SDK_CALL sdDisplayData(SdkDeviceContext dc, PanelRect *panel, uint16_t drawMode,
                                           uint16_t *display, TraceColor *color) {
    constexpr uint16_t kFullIntensity = 255;
    return sdk::render::DrawTrace(dc, panel, drawMode, display, kFullIntensity, color);
}
