#include "platform/raster_canvas.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace sdk::platform {
namespace {

// Runs of a pen pattern in pixels, alternately on and off, the first on.
struct PenPattern {
    int style;
    bool visible;
    std::array<uint8_t, 6> runs; // zero-terminated; empty = solid
};

constexpr std::array<PenPattern, 7> kPenPatterns{{
    {0, true, {}},                 // PS_SOLID
    {1, true, {18, 6}},            // PS_DASH
    {2, true, {3, 3}},             // PS_DOT
    {3, true, {9, 6, 3, 6}},       // PS_DASHDOT
    {4, true, {9, 3, 3, 3, 3, 3}}, // PS_DASHDOTDOT
    {5, false, {}},                // PS_NULL
    {6, true, {}},                 // PS_INSIDEFRAME: solid at width 1
}};

struct PatternMask {
    uint8_t period;
    uint32_t onMask;
};

constexpr PatternMask maskOf(const PenPattern &p) {
    PatternMask m{0, 0};
    bool on = true;
    for (uint8_t run : p.runs) {
        for (uint8_t k = 0; k < run; ++k, ++m.period)
            if (on) m.onMask |= 1u << m.period;
        on = !on;
    }
    return m;
}

static_assert(maskOf(kPenPatterns[2]).period == 6 && maskOf(kPenPatterns[2]).onMask == 0x7);
static_assert(maskOf(kPenPatterns[1]).period == 24 && maskOf(kPenPatterns[4]).period == 24);

// Coordinates beyond this magnitude are not drawn: it keeps every error term
// of the line stepper inside 64 bits.
constexpr int64_t kCoordinateLimit = int64_t{1} << 27;

int64_t ceilDiv(int64_t num, int64_t den) { // den > 0
    int64_t q = num / den;
    return (num % den > 0) ? q + 1 : q;
}

} // namespace

LineStyle lineStyleFor(int penStyle, uint32_t color, BackgroundMode mode, uint32_t background) {
    LineStyle s;
    s.color = color & 0xFFFFFFu;
    s.gapColor = background & 0xFFFFFFu;
    const PenPattern *pattern = &kPenPatterns[0];
    for (const PenPattern &p : kPenPatterns)
        if (p.style == penStyle) pattern = &p;
    s.visible = pattern->visible;
    const PatternMask mask = maskOf(*pattern);
    s.patterned = mask.period > 0;
    if (s.patterned) {
        s.period = mask.period;
        s.onMask = mask.onMask;
        s.paintGaps = mode == BackgroundMode::Opaque;
    }
    return s;
}

RasterCanvas::RasterCanvas(int32_t width, int32_t height, Pixel fill)
    : width_(width), height_(height),
      pixels_(static_cast<size_t>(width) * static_cast<size_t>(height), fill) {}

void RasterCanvas::fill(Pixel color) { std::fill(pixels_.begin(), pixels_.end(), color); }

void RasterCanvas::drawLine(const LineStyle &style, int32_t x0, int32_t y0, int32_t x1,
                            int32_t y1) {
    if (!style.visible || (x0 == x1 && y0 == y1)) return;
    for (int32_t c : {x0, y0, x1, y1})
        if (c > kCoordinateLimit || c < -kCoordinateLimit) return;
    if (style.patterned)
        drawSpan<true>(style, x0, y0, x1, y1);
    else
        drawSpan<false>(style, x0, y0, x1, y1);
}

// Steps the major axis over the part of the line inside the raster, starting
// the minor error term where the clipped part begins, so each visible pixel
// is the one the whole line would set.
template <bool Patterned>
void RasterCanvas::drawSpan(const LineStyle &style, int32_t x0, int32_t y0, int32_t x1,
                            int32_t y1) {
    const int64_t dx = int64_t{x1} - x0, dy = int64_t{y1} - y0;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int64_t dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
    const int64_t a0 = xMajor ? x0 : y0, b0 = xMajor ? y0 : x0;
    const int64_t majorSize = xMajor ? width_ : height_, minorSize = xMajor ? height_ : width_;
    const int64_t n = std::abs(dMajor), step = dMajor > 0 ? 1 : -1;

    // Pixels i = 0 .. n-1 lie at major a0 + i * step; keep those inside.
    int64_t iLo = 0, iHi = n - 1;
    if (step > 0) {
        iLo = std::max(iLo, -a0);
        iHi = std::min(iHi, majorSize - 1 - a0);
    } else {
        iLo = std::max(iLo, a0 - majorSize + 1);
        iHi = std::min(iHi, a0);
    }
    if (iLo > iHi) return;

    // Minor offset of pixel i: ceil((2 i d - n) / 2n). g counts down to the
    // next minor step; halves step toward the smaller coordinate, which is a
    // step when g reaches 0 going down and only below 0 going up.
    const int64_t twoN = 2 * n, twoD = 2 * std::abs(dMinor);
    int64_t minor, g, stepBias, minorStep;
    const bool startsInside = iLo == 0; // the usual case: no divisions
    if (dMinor >= 0) {
        const int64_t m = startsInside ? 0 : ceilDiv(2 * iLo * dMinor - n, twoN);
        minor = b0 + m;
        g = twoN * m - (2 * iLo * dMinor - n);
        stepBias = 0;
        minorStep = 1;
    } else {
        const int64_t num = 2 * iLo * -dMinor + n;
        const int64_t q = startsInside ? 0 : num / twoN;
        minor = b0 - q;
        g = twoN * (q + 1) - num;
        stepBias = 1;
        minorStep = -1;
    }

    const int64_t majorStride = xMajor ? 1 : width_, minorStride = xMajor ? width_ : 1;
    Pixel *const base = pixels_.data();
    int64_t major = a0 + iLo * step;
    uint32_t phase = Patterned && !startsInside ? static_cast<uint32_t>(iLo % style.period) : 0;

    // Every pixel's minor coordinate lies between the two end points'. When
    // both lie inside the raster, so does every pixel, and the line is walked
    // with a pointer and no test per pixel.
    const int64_t b1 = b0 + dMinor;
    if (std::min(b0, b1) >= 0 && std::max(b0, b1) < minorSize) {
        Pixel *p = base + major * majorStride + minor * minorStride;
        const int64_t majorDelta = step * majorStride, minorDelta = minorStep * minorStride;
        for (int64_t count = iHi - iLo + 1; count > 0; --count) {
            if (!Patterned || ((style.onMask >> phase) & 1u))
                *p = style.color;
            else if (style.paintGaps)
                *p = style.gapColor;
            if (Patterned && ++phase == style.period) phase = 0;
            p += majorDelta;
            g -= twoD;
            if (g < stepBias) {
                g += twoN;
                p += minorDelta;
            }
        }
        return;
    }

    for (int64_t i = iLo; i <= iHi; ++i) {
        if (static_cast<uint64_t>(minor) < static_cast<uint64_t>(minorSize)) {
            Pixel &p = base[major * majorStride + minor * minorStride];
            if (!Patterned || ((style.onMask >> phase) & 1u))
                p = style.color;
            else if (style.paintGaps)
                p = style.gapColor;
        }
        if (Patterned && ++phase == style.period) phase = 0;
        major += step;
        g -= twoD;
        if (g < stepBias) {
            g += twoN;
            minor += minorStep;
        }
    }
}

} // namespace sdk::platform
