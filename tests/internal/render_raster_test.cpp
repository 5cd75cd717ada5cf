// The raster canvas against the plain line rules, and on Windows against GDI
// itself: a memory DC with a 32-bit DIB section, pixel for pixel.
#include "platform/raster_canvas.h"
#include "render_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

using sdk::platform::BackgroundMode;
using sdk::platform::RasterCanvas;

struct Point {
    int32_t x, y;
};

// One pen drawing a polyline: MoveToEx to the first point, LineTo the others.
struct Stroke {
    int style;
    uint32_t color;
    bool opaque;
    uint32_t background;
    std::vector<Point> points;
};

std::string describe(const Stroke &s) {
    std::ostringstream os;
    os << "style " << s.style << (s.opaque ? " opaque" : " transparent") << ":";
    for (const Point &p : s.points)
        os << " (" << p.x << ", " << p.y << ")";
    return os.str();
}

using Pixels = std::vector<uint32_t>;

Pixels onCanvas(int32_t w, int32_t h, const std::vector<Stroke> &strokes) {
    RasterCanvas canvas(w, h);
    for (const Stroke &s : strokes) {
        const auto style = sdk::platform::lineStyleFor(
            s.style, s.color, s.opaque ? BackgroundMode::Opaque : BackgroundMode::Transparent,
            s.background);
        for (size_t i = 1; i < s.points.size(); ++i)
            canvas.drawLine(style, s.points[i - 1].x, s.points[i - 1].y, s.points[i].x,
                            s.points[i].y);
    }
    return Pixels(canvas.pixels(), canvas.pixels() + size_t(w) * size_t(h));
}

Pixels onReference(int32_t w, int32_t h, const std::vector<Stroke> &strokes) {
    reference::Raster r{w, h, Pixels(size_t(w) * size_t(h), 0)};
    for (const Stroke &s : strokes)
        for (size_t i = 1; i < s.points.size(); ++i)
            reference::drawLine(r, s.style, s.color, s.opaque, s.background, s.points[i - 1].x,
                                s.points[i - 1].y, s.points[i].x, s.points[i].y);
    return r.pixels;
}

::testing::AssertionResult samePixels(const Pixels &got, const Pixels &want, int32_t w) {
    for (size_t i = 0; i < got.size() && i < want.size(); ++i)
        if (got[i] != want[i])
            return ::testing::AssertionFailure()
                   << "first difference at (" << i % w << ", " << i / w << "): 0x" << std::hex
                   << got[i] << ", want 0x" << want[i];
    if (got.size() != want.size()) return ::testing::AssertionFailure() << "sizes differ";
    return ::testing::AssertionSuccess();
}

// Lines of every length and slope, inside, across and far outside the raster.
std::vector<Stroke> randomStrokes(uint32_t seed, int count, int32_t w, int32_t h) {
    std::mt19937 rng(seed);
    auto pick = [&](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
    };
    std::vector<Stroke> strokes;
    for (int k = 0; k < count; ++k) {
        const int32_t reach[] = {8, 40, 3000, 200000};
        const int32_t r = reach[k % 4];
        Stroke s{pick(0, 6),
                 static_cast<uint32_t>(pick(1, 0xFFFFFF)),
                 pick(0, 1) == 1,
                 static_cast<uint32_t>(pick(0, 0xFFFFFF)),
                 {}};
        const int n = pick(2, 5);
        for (int i = 0; i < n; ++i)
            s.points.push_back({pick(-r, w + r), pick(-r, h + r)});
        strokes.push_back(s);
    }
    return strokes;
}

constexpr uint32_t kInk = 0x0000FF, kWhite = 0xFFFFFF;

// The rules as they were found on GDI, spelled out on a few small lines:
// '#' ink, 'o' background, '.' untouched.
struct Fact {
    const char *name;
    std::vector<Stroke> strokes;
    std::vector<std::string> rows; // the top rows of a 16 x 4 raster
};

const std::vector<Fact> &facts() {
    static const std::vector<Fact> f = {
        {"solid: the end point is left out",
         {{0, kInk, true, kWhite, {{0, 0}, {5, 0}}}},
         {"#####..........."}},
        {"dots: 3 on, 3 off, gaps painted with an opaque background",
         {{2, kInk, true, kWhite, {{0, 0}, {16, 0}}}},
         {"###ooo###ooo###o"}},
        {"dots: a transparent background leaves the gaps",
         {{2, kInk, false, kWhite, {{0, 0}, {16, 0}}}},
         {"###...###...###."}},
        {"dots: every line starts the pattern afresh",
         {{2, kInk, true, kWhite, {{0, 0}, {5, 0}, {10, 0}, {16, 0}}}},
         {"###oo###oo###ooo"}},
        {"dots: a clipped start keeps the phase of the whole line",
         {{2, kInk, true, kWhite, {{-4, 0}, {16, 0}}}},
         {"oo###ooo###ooo##"}},
        {"dots: counted from the start, also right to left",
         {{2, kInk, true, kWhite, {{15, 0}, {-1, 0}}}},
         {"o###ooo###ooo###"}},
        {"slopes: halves go to the smaller coordinate, both ways",
         {{0, kInk, true, kWhite, {{0, 0}, {4, 1}}}, {0, kInk, true, kWhite, {{12, 1}, {8, 0}}}},
         {"###......##.....", "...#.......##..."}},
        {"dashes: 18 on, 6 off",
         {{1, kInk, true, kWhite, {{-10, 0}, {16, 0}}}},
         {"########oooooo##"}},
        {"null pen: nothing", {{5, kInk, true, kWhite, {{0, 0}, {16, 0}}}}, {"................"}},
    };
    return f;
}

std::vector<std::string> picture(const Pixels &p, int32_t w, size_t rows) {
    std::vector<std::string> out;
    for (size_t y = 0; y < rows; ++y) {
        std::string row;
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t v = p[y * w + x];
            row += v == kInk ? '#' : v == kWhite ? 'o' : v == 0 ? '.' : '?';
        }
        out.push_back(row);
    }
    return out;
}

TEST(RenderRaster, LineRules) {
    for (const Fact &f : facts()) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(picture(onCanvas(16, 4, f.strokes), 16, f.rows.size()), f.rows);
        EXPECT_EQ(picture(onReference(16, 4, f.strokes), 16, f.rows.size()), f.rows);
    }
}

TEST(RenderRaster, MatchesThePlainRulesOnRandomLines) {
    constexpr int32_t w = 97, h = 61;
    const auto strokes = randomStrokes(20240611, 4000, w, h);
    for (const Stroke &s : strokes) {
        SCOPED_TRACE(describe(s));
        ASSERT_TRUE(samePixels(onCanvas(w, h, {s}), onReference(w, h, {s}), w));
    }
}

#if defined(_WIN32)

// A GDI memory DC drawing into a top-down 32-bit DIB section.
class DibTarget {
  public:
    DibTarget(int32_t w, int32_t h) : w_(w), h_(h), dc_(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void *bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        bits_ = static_cast<uint32_t *>(bits);
        previous_ = SelectObject(dc_, bitmap_);
        clear();
    }
    ~DibTarget() {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }
    void clear() {
        GdiFlush();
        std::fill(bits_, bits_ + size_t(w_) * size_t(h_), 0u);
    }
    void draw(const Stroke &s) {
        SetBkMode(dc_, s.opaque ? OPAQUE : TRANSPARENT);
        SetBkColor(dc_, s.background);
        HPEN pen = CreatePen(s.style, 1, s.color);
        HGDIOBJ old = SelectObject(dc_, pen);
        MoveToEx(dc_, s.points[0].x, s.points[0].y, nullptr);
        for (size_t i = 1; i < s.points.size(); ++i)
            LineTo(dc_, s.points[i].x, s.points[i].y);
        SelectObject(dc_, old);
        DeleteObject(pen);
    }
    // DIB pixels are 0x00RRGGBB; the canvas holds 0x00BBGGRR.
    Pixels pixels() const {
        GdiFlush();
        Pixels out(size_t(w_) * size_t(h_));
        for (size_t i = 0; i < out.size(); ++i) {
            const uint32_t v = bits_[i];
            out[i] = (v & 0xFF) << 16 | (v & 0xFF00) | (v >> 16 & 0xFF);
        }
        return out;
    }

  private:
    int32_t w_, h_;
    HDC dc_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    uint32_t *bits_ = nullptr;
};

Pixels onGdi(int32_t w, int32_t h, const std::vector<Stroke> &strokes) {
    DibTarget target(w, h);
    for (const Stroke &s : strokes)
        target.draw(s);
    return target.pixels();
}

TEST(RenderRasterGdi, LineRulesHoldOnGdi) {
    for (const Fact &f : facts()) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(picture(onGdi(16, 4, f.strokes), 16, f.rows.size()), f.rows);
    }
}

TEST(RenderRasterGdi, MatchesGdiOnRandomLines) {
    constexpr int32_t w = 97, h = 61;
    const auto strokes = randomStrokes(777, 4000, w, h);
    DibTarget target(w, h);
    for (const Stroke &s : strokes) {
        SCOPED_TRACE(describe(s));
        target.clear();
        target.draw(s);
        ASSERT_TRUE(samePixels(onCanvas(w, h, {s}), target.pixels(), w));
    }
}

#endif

} // namespace
