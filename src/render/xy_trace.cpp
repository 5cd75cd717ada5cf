// sdDisplayDataXYMode: channel 1 across against channel 2 up, 501 pairs of
// codes, joined by lines or as dots.
#include "platform/gdi.h"
#include "render/plot_area.h"

namespace sdk::render {
namespace {

constexpr uint32_t kXyColor = 0xFAFA64; // red 100, green 250, blue 250
constexpr int kVisits = 1000;           // k = 1..1000 visits pair k / 2
constexpr int32_t kCodeOffset = 32;     // code 0 one division right of the left edge

struct XyGeometry {
    int32_t left, top;
    double xs, ys;

    explicit XyGeometry(const PlotArea &a)
        : left(a.left), top(a.top), xs(a.width * 0.003125), ys(a.codeScale()) {}
    int32_t x(int32_t a) const { return left + truncate((a + kCodeOffset) * xs); }
    int32_t y(int32_t b) const { return codeRow(top, b, ys); }
};

} // namespace
} // namespace sdk::render

extern "C" uint16_t SDK_CALL sdDisplayDataXYMode(SdkDeviceContext dc, PanelRect *panel,
                                                 uint16_t drawMode, uint16_t *ch1, uint16_t *ch2) {
    using namespace sdk::render;
    using namespace sdk::platform;
    ScopedPen pen(dc, PenSolid, kXyColor);
    const XyGeometry g{PlotArea(*panel)};
    const bool lines = drawMode == 1;
    bool started = false;
    for (int k = 1; k <= kVisits; ++k) {
        const int n = k / 2;
        const int32_t a = ch1[n], b = ch2[n];
        if (a > kTopCode || b > kTopCode) continue;
        const int32_t x = g.x(a), y = g.y(b);
        if (!lines) {
            moveTo(dc, x + 1, y);
            lineTo(dc, x + 1, y + 1);
        } else if (started) {
            lineTo(dc, x, y);
        } else {
            moveTo(dc, x, y);
            started = true;
        }
    }
    return 1;
}
