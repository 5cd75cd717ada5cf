// Amplitude and period measures on 10240-entry records.
#include "autoset/measures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using sdk::autoset::MeasureAmplitude;
using sdk::autoset::MeasurePeriod;

constexpr int kLength = 10240;

uint16_t square(int k, int period, int high, int low) {
    return static_cast<uint16_t>(k % period < period / 2 ? high : low);
}

struct Case {
    const char *name;
    uint16_t (*code)(int k);
    uint16_t amplitude;
    uint16_t period;
};

const Case kCases[] = {
    {"flat 128", [](int) -> uint16_t { return 128; }, 0, 10240},
    // The extremes come from entries 100..9899 only.
    {"spike before the span", [](int k) -> uint16_t { return k == 50 ? 255 : 128; }, 0, 10240},
    {"spike at the span's start", [](int k) -> uint16_t { return k == 100 ? 255 : 128; }, 127,
     10240},
    {"dip at the span's end", [](int k) -> uint16_t { return k == 9899 ? 0 : 128; }, 128, 10240},
    // Entry 9900 is outside the span but inside the crossing search: one lone
    // falling crossing is no period.
    {"dip after the span", [](int k) -> uint16_t { return k == 9900 ? 0 : 128; }, 0, 10240},
    // Codes compare unsigned: an overshoot stored as 65535 is a maximum.
    {"wrapped overshoot", [](int k) -> uint16_t { return k == 5000 ? 65535 : 128; }, 65407, 10240},
    {"square 200/50", [](int k) { return square(k, 1000, 200, 50); }, 150, 1000},
    // Entry 0 below the midpoint: entry 101, also low, is no crossing.
    {"inverted square", [](int k) { return square(k, 1000, 50, 200); }, 150, 1000},
    // Entry 0 high and entry 101 low: entry 101 is the first falling crossing.
    {"square shifted by 450", [](int k) { return square(k + 450, 1000, 200, 50); }, 150, 949},
    // Entry 0 at the midpoint seeds both flags as "not below".
    {"entry 0 at the midpoint",
     [](int k) -> uint16_t { return k == 0 ? 125 : square(k, 1000, 200, 50); }, 150, 1000},
    {"square inside the band", [](int k) { return square(k, 1000, 120, 130); }, 10, 10240},
    {"square just leaving the band", [](int k) { return square(k, 1000, 118, 133); }, 15, 1000},
    // Mid 125: codes 6 from it lie on the band's edge and stay inside; 7 leave it.
    {"square on the band's edges", [](int k) { return square(k, 1000, 119, 131); }, 12, 10240},
    {"square a code beyond the edges", [](int k) { return square(k, 1000, 118, 132); }, 14, 1000},
    {"one falling edge only", [](int k) { return square(k, 12000, 200, 50); }, 150, 10240},
    // The shortest and the longest period the search can report.
    {"alternating entries", [](int k) -> uint16_t { return k % 2 ? 50 : 200; }, 150, 2},
    {"falling at 101 and at 10239",
     [](int k) -> uint16_t { return k == 0 || (k > 5000 && k < 10239) ? 200 : 50; }, 150, 10138},
};

TEST(AutosetMeasures, AmplitudeAndPeriodOfKnownRecords) {
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<uint16_t> record(kLength);
        for (int k = 0; k < kLength; ++k)
            record[k] = c.code(k);
        const std::vector<uint16_t> before = record;
        EXPECT_EQ(MeasureAmplitude(record.data()), c.amplitude);
        EXPECT_EQ(MeasurePeriod(record.data()), c.period);
        EXPECT_EQ(record, before);
    }
}

} // namespace
