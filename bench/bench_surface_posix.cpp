#include "bench_surface.hpp"

#include "SDKVESKDLL_surface.h"
#include "render_reference.h"

#include <memory>
#include <vector>

namespace bench {

BenchSurface::BenchSurface(int32_t width, int32_t height)
    : dc_(sdkSurfaceCreateRaster(width, height)) {}

BenchSurface::~BenchSurface() { sdkSurfaceDestroy(dc_); }

const void *BenchSurface::pixels() const { return sdkSurfacePixels(dc_); }

namespace {

struct Line {
    int style;
    uint32_t color;
    int32_t x0, y0, x1, y1;
};

// The lines of a recorded drawing, each with the pen selected when it ran.
std::vector<Line> linesOf(const SdkSurface *recorder) {
    struct Pen {
        uintptr_t handle;
        int style;
        uint32_t color;
    };
    std::vector<Pen> pens{{SDK_SURFACE_STOCK_PEN, 0, 0}};
    Pen selected = pens[0];
    int32_t x = 0, y = 0;
    std::vector<Line> lines;
    SdkSurfaceOp op;
    for (size_t i = 0; sdkSurfaceGetOp(recorder, i, &op); ++i) {
        switch (op.kind) {
        case SDK_SURFACE_CREATE_PEN:
            pens.push_back({op.result, op.penStyle, op.penColor});
            break;
        case SDK_SURFACE_SELECT_OBJECT:
            for (const Pen &p : pens)
                if (p.handle == op.object) selected = p;
            break;
        case SDK_SURFACE_MOVE_TO:
            x = op.x;
            y = op.y;
            break;
        case SDK_SURFACE_LINE_TO:
            lines.push_back({selected.style, selected.color, x, y, op.x, op.y});
            x = op.x;
            y = op.y;
            break;
        default:
            break;
        }
    }
    return lines;
}

} // namespace

std::function<void()> plainReplay(const std::function<void(SdkDeviceContext)> &draw) {
    SdkSurface *recorder = sdkSurfaceCreateRecorder();
    draw(recorder);
    auto lines = std::make_shared<std::vector<Line>>(linesOf(recorder));
    sdkSurfaceDestroy(recorder);
    auto raster = std::make_shared<reference::Raster>(reference::Raster{
        kPanelWidth, kPanelHeight, std::vector<uint32_t>(size_t{kPanelWidth} * kPanelHeight)});
    return [lines, raster] {
        for (const Line &l : *lines)
            reference::drawLine(*raster, l.style, l.color, true, 0xFFFFFF, l.x0, l.y0, l.x1, l.y1);
    };
}

} // namespace bench
