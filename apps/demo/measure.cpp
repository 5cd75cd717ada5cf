#include "measure.h"

#include <algorithm>
#include <vector>

namespace demo {
namespace {

constexpr double kCodesPerDivision = 32;
constexpr int kSmallestSpan = 8;    // codes; below, the crossings are noise
constexpr double kHysteresis = 0.1; // of the span, either side of the middle

// Mean distance between successive rising crossings of the middle of the span.
double meanPeriod(const uint16_t *record, size_t entries, int low, int high) {
    const double middle = (low + high) / 2.0, band = (high - low) * kHysteresis;
    bool below = record[0] < middle;
    size_t first = 0, last = 0, crossings = 0;
    for (size_t i = 1; i < entries; ++i) {
        if (below && record[i] > middle + band) {
            below = false;
            if (crossings++ == 0) first = i;
            last = i;
        } else if (!below && record[i] < middle - band) {
            below = true;
        }
    }
    return crossings < 2 ? 0 : double(last - first) / double(crossings - 1);
}

} // namespace

Measurement measure(const uint16_t *record, size_t entries, double interval,
                    double voltsPerDivision) {
    Measurement m;
    if (entries == 0) return m;
    const auto [lo, hi] = std::minmax_element(record, record + entries);
    const int low = std::min<int>(*lo, 255), high = std::min<int>(*hi, 255);
    m.vpp = (high - low) * voltsPerDivision / kCodesPerDivision;
    m.clipped = low <= 0 || high >= 255;
    if (high - low >= kSmallestSpan) {
        const double period = meanPeriod(record, entries, low, high);
        if (period > 0) m.frequency = 1 / (period * interval);
    }
    return m;
}

} // namespace demo
