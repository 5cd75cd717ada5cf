#include "view_window.h"

#include "SDKVESKDLL_units.h"

#include <algorithm>
#include <cmath>

namespace viewer {
namespace {

constexpr uint32_t kColumns = SDK_DISPLAY_LENGTH / 2;
constexpr uint32_t kLeastEntries = 2;

// The column's entries [from, to) as (min, max) or (max, min), whichever
// comes first.
void column(const uint16_t *record, uint32_t from, uint32_t to, uint16_t *pair) {
    uint32_t low = from, high = from;
    for (uint32_t i = from + 1; i < to; ++i) {
        if (record[i] < record[low]) low = i;
        if (record[i] > record[high]) high = i;
    }
    pair[0] = high > low ? record[low] : record[high];
    pair[1] = high > low ? record[high] : record[low];
}

// The line between the entries around `x` (entries as the library stores
// them: the sin(x)/x undershoot as its two's complement).
uint16_t between(const uint16_t *record, uint32_t first, uint32_t count, double x) {
    const double at = std::clamp(x, double(first), double(first + count - 1));
    const uint32_t i = std::min(uint32_t(at), first + count - 2);
    const double f = at - i;
    const double a = int16_t(record[i]), b = int16_t(record[i + 1]);
    return uint16_t(int16_t(std::lround(a + (b - a) * f)));
}

} // namespace

bool zoomAllowed(const Capture &capture, bool held) {
    if (capture.roll) return false;
    return held || capture.records[0].size() >= SDK_RECORD_32K;
}

ViewWindow viewWindow(const Capture &c, const Zoom &zoom, bool allowed) {
    ViewWindow w;
    w.first = c.windowFirst;
    w.count = c.windowCount;
    if (!allowed || !zoom.active() || c.windowCount < kLeastEntries) return w;
    const double perDivision = double(c.windowCount) / SDU_HORIZONTAL_DIVISIONS;
    const double samples = double(c.span.count());
    const double count = std::clamp(std::round(c.windowCount / zoom.factor), double(kLeastEntries),
                                    std::max(samples, double(kLeastEntries)));
    const double centre = c.windowFirst + c.windowCount / 2.0 + zoom.pan * perDivision;
    const double first = std::clamp(std::round(centre - count / 2), double(c.span.first),
                                    std::max(double(c.span.first), double(c.span.end) - count));
    w.first = uint32_t(first);
    w.count = uint32_t(std::min(count, double(c.records[0].size()) - first));
    w.zoomed = w.first != c.windowFirst || w.count != c.windowCount;
    w.factor = double(c.windowCount) / w.count;
    w.pan = (w.first + w.count / 2.0 - (c.windowFirst + c.windowCount / 2.0)) / perDivision;
    return w;
}

void decimateWindow(const uint16_t *record, uint32_t first, uint32_t count,
                    uint16_t (&display)[SDK_DISPLAY_LENGTH]) {
    for (uint32_t k = 0; k < kColumns; ++k) {
        uint16_t *pair = display + 2 * k;
        if (count >= kColumns) {
            const uint32_t from = first + uint32_t(uint64_t(k) * count / kColumns);
            const uint32_t to = first + uint32_t(uint64_t(k + 1) * count / kColumns);
            column(record, from, to, pair);
        } else if (count >= kLeastEntries) {
            // Point i of the display lies i / 500 of the window from its start.
            const double per = double(count) / SDK_DISPLAY_LENGTH;
            pair[0] = between(record, first, count, first + 2 * k * per);
            pair[1] = between(record, first, count, first + (2 * k + 1) * per);
        } else {
            pair[0] = pair[1] = count ? record[first] : 0;
        }
    }
}

} // namespace viewer
