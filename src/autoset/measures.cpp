// Amplitude and period of one channel's record, as autoset judges a trial.
#include "autoset/measures.h"

#include <algorithm>

namespace sdk::autoset {

namespace {

// The extremes come from entries 100..9899 only; the ends of the record,
// where the capture settles, never count.
constexpr int kSpanFirst = 100;
constexpr int kSpanEnd = 9900;

// Crossings are looked for in entries 101..10239; entry 0 seeds the state.
constexpr int kCrossingFirst = 101;
constexpr int kCrossingEnd = 10240;

// Half-width of the hysteresis band around the midpoint, in codes.
constexpr int kHysteresis = 6;

struct Extremes {
    uint16_t max;
    uint16_t min;
};

// One pass for both extremes: the same results as one pass for each.
Extremes spanExtremes(const uint16_t *record) {
    uint16_t max = 0;
    uint16_t min = 255;
    for (int i = kSpanFirst; i < kSpanEnd; ++i) {
        max = std::max(max, record[i]);
        min = std::min(min, record[i]);
    }
    return {max, min};
}

// Where the search for one period stands.
enum class Search { FallingEdge, RisingEdge, NextFallingEdge };

} // namespace

uint16_t MeasureAmplitude(const uint16_t *record) {
    const Extremes e = spanExtremes(record);
    return static_cast<uint16_t>(e.max - e.min);
}

uint16_t MeasurePeriod(const uint16_t *record) {
    const Extremes e = spanExtremes(record);
    const int mid = (e.max + e.min) / 2;

    // level: the latest out-of-band entry lay below the band; previous: the
    // one before it did. Entry 0 stands for the entry before the search and
    // is compared with the midpoint itself.
    bool level = record[0] < mid;
    bool previous = level;
    Search search = Search::FallingEdge;
    int start = 0;

    for (int i = kCrossingFirst; i < kCrossingEnd; ++i) {
        const int v = record[i];
        if (v > mid + kHysteresis) {
            previous = level;
            level = false;
        } else if (v < mid - kHysteresis) {
            previous = level;
            level = true;
        }
        const bool falling = !previous && level;
        const bool rising = previous && !level;
        switch (search) {
        case Search::FallingEdge:
            if (falling) {
                start = i;
                search = Search::RisingEdge;
            }
            break;
        case Search::RisingEdge:
            if (rising) search = Search::NextFallingEdge;
            break;
        case Search::NextFallingEdge:
            if (falling) return static_cast<uint16_t>(i - start);
            break;
        }
    }
    return kNoPeriod;
}

} // namespace sdk::autoset
