// Whole drawings of the exports, pixel for pixel. On Windows: GDI on a memory
// DC with a DIB section against our raster canvas fed the same calls (taken
// from a metafile of the drawing). Natively: the raster surface against the
// plain line rules fed the calls of a recorder surface.
#include "platform/raster_canvas.h"
#include "render_reference.h"

#include "SDKVESKDLL.h"
#if !defined(_WIN32)
#include "SDKVESKDLL_surface.h"
#endif

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

using Draw = std::function<void(SdkDeviceContext)>;
using Pixels = std::vector<uint32_t>;

constexpr int32_t kWidth = 530, kHeight = 430;

// One LineTo as the target saw it: the pen it used and both ends.
struct Line {
    int style;
    uint32_t color;
    int32_t x0, y0, x1, y1;
};

// Tracks pens, the selected pen and the current position over a call log.
class LineTracker {
  public:
    void created(uint32_t handle, int style, uint32_t color) { pens_[handle] = {style, color}; }
    void selected(uint32_t handle) {
        if (pens_.count(handle)) current_ = pens_[handle];
    }
    void moved(int32_t x, int32_t y) { x_ = x, y_ = y; }
    void lined(int32_t x, int32_t y) {
        lines.push_back({current_.style, current_.color, x_, y_, x, y});
        moved(x, y);
    }
    std::vector<Line> lines;

  private:
    struct Pen {
        int style;
        uint32_t color;
    };
    std::map<uint32_t, Pen> pens_;
    Pen current_{0, 0}; // the stock black pen
    int32_t x_ = 0, y_ = 0;
};

using Record = std::vector<uint16_t>;

// A display record that crosses every class of code: clamped 0 and 255, the
// top-edge codes 256..299 and the no-point codes from 300.
Record traceRecord() {
    Record r(SDK_DISPLAY_LENGTH);
    for (size_t i = 0; i < r.size(); ++i) {
        const double v = 128 + 150 * std::sin(static_cast<double>(i) * 0.05);
        r[i] = static_cast<uint16_t>(v < 0 ? 0 : v > 255 ? 255 : v);
        if (i % 61 == 30) r[i] = 270;
        if (i % 97 == 50) r[i] = 300;
    }
    return r;
}

// A roll record for the XY trace, with a few pairs that are skipped.
Record xyRecord(double phase) {
    Record r(SDK_ROLL_LENGTH);
    for (size_t n = 0; n < r.size(); ++n)
        r[n] = n % 83 == 40 ? 256
                            : static_cast<uint16_t>(
                                  128 + 127 * std::sin(static_cast<double>(n) * 0.031 + phase));
    return r;
}

struct Scene {
    const char *name;
    Draw draw;
};

std::vector<Scene> scenes() {
    auto grid = [](PanelRect p) {
        return [p](SdkDeviceContext dc) mutable { sdMainPanelDrawGrid(dc, &p); };
    };
    auto trace = [](PanelRect p, uint16_t mode, TraceColor c) {
        return [p, mode, c](SdkDeviceContext dc) mutable {
            Record r = traceRecord();
            sdDisplayData(dc, &p, mode, r.data(), &c);
        };
    };
    auto xy = [](PanelRect p, uint16_t mode) {
        return [p, mode](SdkDeviceContext dc) mutable {
            Record a = xyRecord(0), b = xyRecord(1.3);
            sdDisplayDataXYMode(dc, &p, mode, a.data(), b.data());
        };
    };
    const PanelRect square{520, 420, 10, 10, 10, 10}, odd{517, 413, 7, 5, 6, 9};
    return {
        {"grid 520 x 420", grid(square)},
        {"grid 517 x 413", grid(odd)},
        {"grid larger than the raster", grid({900, 700, 10, 10, 10, 10})},
        {"grid with a negative plot width", grid({0, 420, 0, 25, 10, 10})},
        {"trace, lines", trace(square, 1, {511, 128, 16})},
        {"trace, dots", trace(odd, 0, {0, 255, 0})},
        {"xy, lines", xy(square, 1)},
        {"xy, dots", xy(odd, 0)},
        {"grid, traces and xy on one panel",
         [=](SdkDeviceContext dc) {
             grid(odd)(dc);
             trace(odd, 1, {255, 255, 0})(dc);
             trace(odd, 0, {0, 0, 255})(dc);
             xy(odd, 1)(dc);
         }},
    };
}

::testing::AssertionResult samePixels(const Pixels &got, const Pixels &want) {
    for (size_t i = 0; i < got.size() && i < want.size(); ++i)
        if (got[i] != want[i])
            return ::testing::AssertionFailure()
                   << "first difference at (" << i % kWidth << ", " << i / kWidth << "): 0x"
                   << std::hex << got[i] << ", want 0x" << want[i];
    if (got.size() != want.size()) return ::testing::AssertionFailure() << "sizes differ";
    size_t drawn = 0;
    for (uint32_t p : got)
        drawn += p != 0;
    if (drawn == 0) return ::testing::AssertionFailure() << "nothing drawn";
    return ::testing::AssertionSuccess();
}

#if defined(_WIN32)

// GDI's own pixels, on a fresh memory DC (OPAQUE, white background).
Pixels gdiPixels(const Draw &draw) {
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    const auto *dib = static_cast<const uint32_t *>(bits);
    std::fill(static_cast<uint32_t *>(bits), static_cast<uint32_t *>(bits) + kWidth * kHeight, 0u);
    draw(dc);
    GdiFlush();
    Pixels out(size_t(kWidth) * kHeight);
    for (size_t i = 0; i < out.size(); ++i) // 0x00RRGGBB to 0x00BBGGRR
        out[i] = (dib[i] & 0xFF) << 16 | (dib[i] & 0xFF00) | (dib[i] >> 16 & 0xFF);
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return out;
}

// The lines of a drawing, from the records of a metafile of it.
std::vector<Line> metafileLines(const Draw &draw) {
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    draw(dc);
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    std::vector<BYTE> bytes(GetEnhMetaFileBits(metafile, 0, nullptr));
    GetEnhMetaFileBits(metafile, static_cast<UINT>(bytes.size()), bytes.data());
    DeleteEnhMetaFile(metafile);
    LineTracker t;
    t.created(0, 0, 0); // the stock black pen, slot 0 here: metafile slots start at 1
    for (size_t offset = 0; offset + sizeof(EMR) <= bytes.size();) {
        const auto *r = reinterpret_cast<const ENHMETARECORD *>(&bytes[offset]);
        offset += r->nSize;
        if (r->iType == EMR_CREATEPEN) {
            const auto *pen = reinterpret_cast<const EMRCREATEPEN *>(r);
            t.created(pen->ihPen, static_cast<int>(pen->lopn.lopnStyle), pen->lopn.lopnColor);
        } else if (r->iType == EMR_SELECTOBJECT) {
            const DWORD object = reinterpret_cast<const EMRSELECTOBJECT *>(r)->ihObject;
            t.selected(object == (ENHMETA_STOCK_OBJECT | BLACK_PEN) ? 0 : object);
        } else if (r->iType == EMR_MOVETOEX) {
            const auto *m = reinterpret_cast<const EMRMOVETOEX *>(r);
            t.moved(m->ptl.x, m->ptl.y);
        } else if (r->iType == EMR_LINETO) {
            const auto *l = reinterpret_cast<const EMRLINETO *>(r);
            t.lined(l->ptl.x, l->ptl.y);
        }
    }
    return t.lines;
}

Pixels canvasPixels(const std::vector<Line> &lines) {
    using namespace sdk::platform;
    RasterCanvas canvas(kWidth, kHeight);
    for (const Line &l : lines)
        canvas.drawLine(lineStyleFor(l.style, l.color, BackgroundMode::Opaque, 0xFFFFFF), l.x0,
                        l.y0, l.x1, l.y1);
    return Pixels(canvas.pixels(), canvas.pixels() + size_t(kWidth) * kHeight);
}

TEST(RenderScene, CanvasMatchesGdiPixelForPixel) {
    for (const Scene &s : scenes()) {
        SCOPED_TRACE(s.name);
        EXPECT_TRUE(samePixels(canvasPixels(metafileLines(s.draw)), gdiPixels(s.draw)));
    }
}

#else

std::vector<Line> recordedLines(const Draw &draw) {
    SdkSurface *recorder = sdkSurfaceCreateRecorder();
    draw(recorder);
    LineTracker t;
    t.created(SDK_SURFACE_STOCK_PEN, 0, 0);
    for (size_t i = 0; i < sdkSurfaceOpCount(recorder); ++i) {
        SdkSurfaceOp op{};
        sdkSurfaceGetOp(recorder, i, &op);
        switch (op.kind) {
        case SDK_SURFACE_CREATE_PEN:
            t.created(static_cast<uint32_t>(op.result), op.penStyle, op.penColor);
            break;
        case SDK_SURFACE_SELECT_OBJECT:
            t.selected(static_cast<uint32_t>(op.object));
            break;
        case SDK_SURFACE_MOVE_TO:
            t.moved(op.x, op.y);
            break;
        case SDK_SURFACE_LINE_TO:
            t.lined(op.x, op.y);
            break;
        }
    }
    sdkSurfaceDestroy(recorder);
    return t.lines;
}

Pixels referencePixels(const std::vector<Line> &lines) {
    reference::Raster r{kWidth, kHeight, Pixels(size_t(kWidth) * kHeight, 0)};
    for (const Line &l : lines)
        reference::drawLine(r, l.style, l.color, true, 0xFFFFFF, l.x0, l.y0, l.x1, l.y1);
    return r.pixels;
}

Pixels rasterPixels(const Draw &draw) {
    SdkSurface *raster = sdkSurfaceCreateRaster(kWidth, kHeight);
    draw(raster);
    const uint32_t *p = sdkSurfacePixels(raster);
    Pixels out(p, p + size_t(kWidth) * kHeight);
    sdkSurfaceDestroy(raster);
    return out;
}

TEST(RenderScene, RasterSurfaceMatchesThePlainRules) {
    for (const Scene &s : scenes()) {
        SCOPED_TRACE(s.name);
        EXPECT_TRUE(samePixels(rasterPixels(s.draw), referencePixels(recordedLines(s.draw))));
    }
}

#endif

} // namespace
