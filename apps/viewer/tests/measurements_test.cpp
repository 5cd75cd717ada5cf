// The measurement panel's statistics: count, mean, extremes and standard
// deviation of the values given, values that cannot be had left out.
#include "measurements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace viewer {
namespace {

TEST(Statistics, OfTheValuesCounted) {
    struct Case {
        const char *name;
        std::vector<double> values;
        uint64_t count;
        double mean, minimum, maximum, deviation;
    };
    for (const Case &c : {
             Case{"none", {}, 0, 0, 0, 0, 0},
             Case{"one", {3}, 1, 3, 3, 3, 0},
             Case{"some", {2, 4, 4, 4, 5, 5, 7, 9}, 8, 5, 2, 9, 2},
             Case{"without NaN", {1, NAN, 3, INFINITY}, 2, 2, 1, 3, 1},
             // Welford's update keeps the spread of values far from 0.
             Case{"far from zero", {1e9 + 1, 1e9 + 3}, 2, 1e9 + 2, 1e9 + 1, 1e9 + 3, 1},
         }) {
        RunningStatistics s;
        for (double v : c.values)
            s.add(v);
        EXPECT_EQ(s.count, c.count) << c.name;
        if (!c.count) continue;
        EXPECT_DOUBLE_EQ(s.mean, c.mean) << c.name;
        EXPECT_EQ(s.minimum, c.minimum) << c.name;
        EXPECT_EQ(s.maximum, c.maximum) << c.name;
        EXPECT_NEAR(s.deviation(), c.deviation, 1e-9) << c.name;
    }
}

TEST(Statistics, OfEachMeasuredTraceUntilCleared) {
    MeasurementStatistics statistics;
    Measurements m;
    m.trace[0].measured = true;
    m.trace[0].value.fill(NAN);
    for (double f : {1000.0, 1002.0}) {
        m.trace[0].value[0] = f;
        statistics.add(m);
    }
    EXPECT_EQ(m.trace[0].statistics[0].count, 2u);
    EXPECT_DOUBLE_EQ(m.trace[0].statistics[0].mean, 1001);
    EXPECT_EQ(m.trace[0].statistics[1].count, 0u) << "the period was never had";
    EXPECT_EQ(m.trace[1].statistics[0].count, 0u) << "channel 2 was not measured";
    const nlohmann::json j = measurementsToJson(m);
    EXPECT_EQ(j["ch1"]["values"]["frequency"]["count"], 2);
    EXPECT_TRUE(j["ch1"]["values"]["period"]["value"].is_null());
    EXPECT_TRUE(j["ch1"]["values"]["period"]["mean"].is_null());
    EXPECT_FALSE(j.contains("ch2"));
    Measurements again = m;
    statistics.fill(again); // a record seen again adds nothing
    EXPECT_EQ(again.trace[0].statistics[0].count, 2u);
    statistics.clear();
    statistics.fill(again);
    EXPECT_EQ(again.trace[0].statistics[0].count, 0u);
}

} // namespace
} // namespace viewer
