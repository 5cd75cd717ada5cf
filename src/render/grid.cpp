// sdMainPanelDrawGrid: the dotted 10 x 8 division grid, then solid ticks every
// fifth of a division across the two centre lines.
#include "platform/gdi.h"
#include "render/plot_area.h"

namespace sdk::render {
namespace {

constexpr uint32_t kGridColor = 0x646464;
constexpr int kRows = 8, kColumns = 10, kTicksPerDivision = 5;

void drawGridLines(SdkDeviceContext dc, const PlotArea &a, double d, double e) {
    platform::ScopedPen pen(dc, platform::PenDot, kGridColor);
    for (int i = 0; i <= kRows; ++i) {
        const int32_t y = truncate(a.top + i * d);
        platform::moveTo(dc, a.left, y);
        platform::lineTo(dc, a.right, y);
    }
    for (int i = 0; i <= kColumns; ++i) {
        const int32_t x = truncate(a.left + i * e);
        platform::moveTo(dc, x, a.top);
        platform::lineTo(dc, x, a.bottom);
    }
}

void drawTicks(SdkDeviceContext dc, const PlotArea &a, double d, double e) {
    platform::ScopedPen pen(dc, platform::PenSolid, kGridColor);
    const int32_t tx = truncate(e * 0.1);
    const int32_t cx = halfOf(a.right + a.left);
    for (int j = 0; j < kRows * kTicksPerDivision; ++j) {
        const int32_t y = truncate(a.top + (j * d) * 0.2);
        platform::moveTo(dc, cx - tx, y);
        platform::lineTo(dc, cx + tx, y);
    }
    const int32_t ty = truncate(d * 0.1);
    // (TopMargin - BottomMargin + Height) / 2, the same sum as top + bottom.
    const int32_t cy = halfOf(a.top + a.bottom);
    for (int k = 0; k < kColumns * kTicksPerDivision; ++k) {
        const int32_t x = truncate(a.left + (k * e) * 0.2);
        platform::moveTo(dc, x, cy - ty);
        platform::lineTo(dc, x, cy + ty);
    }
}

} // namespace
} // namespace sdk::render

extern "C" uint16_t SDK_CALL sdMainPanelDrawGrid(SdkDeviceContext dc, PanelRect *panel) {
    using namespace sdk::render;
    const PlotArea area(*panel);
    const double d = area.rowSpacing(), e = area.columnSpacing();
    drawGridLines(dc, area, d, e);
    drawTicks(dc, area, d, e);
    return 1;
}
