// The frequency of what the screen shows holds while fewer than two periods
// are on it, at every phase, where rising crossings alone come and go.
#include "measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace viewer {
namespace {

constexpr uint32_t kEntries = 10000;
constexpr double kInterval = 1e-7; // 1 ms across
constexpr double kPi = 3.141592653589793;

// `periods` periods of a wave across the record, starting at `phase` (turns).
std::vector<uint16_t> record(double periods, double phase, bool square) {
    std::vector<uint16_t> r(kEntries);
    for (uint32_t i = 0; i < kEntries; ++i) {
        const double turn = phase + periods * i / kEntries;
        const double s =
            square ? (turn - std::floor(turn) < 0.5 ? 1 : -1) : std::sin(2 * kPi * turn);
        r[i] = uint16_t(std::lround(128 + 60 * s));
    }
    return r;
}

TEST(Measure, AFrequencyAtEveryPhaseFromOneAndAHalfPeriods) {
    for (bool square : {false, true})
        for (double periods : {1.55, 1.8, 2.5})
            for (int step = 0; step < 40; ++step) {
                const double phase = step / 40.0;
                const auto r = record(periods, phase, square);
                const SduMeasures m = measureRecord(r.data(), kEntries, kInterval, 6, 128);
                const double expected = periods / (kEntries * kInterval);
                EXPECT_NEAR(m.Frequency, expected, expected * 0.01)
                    << (square ? "square, " : "sine, ") << periods << " periods, phase " << phase;
                EXPECT_NEAR(m.Period * m.Frequency, 1, 1e-9);
            }
}

TEST(Measure, NoFrequencyWithoutAWholePeriod) {
    const auto r = record(0.9, 0.3, false);
    EXPECT_EQ(measureRecord(r.data(), kEntries, kInterval, 6, 128).Frequency, 0);
}

TEST(Measure, TheLevelsAreTheKitsOwn) {
    const auto r = record(1.8, 0.9, true);
    SduMeasures kit{};
    sduMeasure(r.data(), kEntries, kInterval, 6, 128, &kit);
    const SduMeasures m = measureRecord(r.data(), kEntries, kInterval, 6, 128);
    EXPECT_EQ(m.PeakToPeak, kit.PeakToPeak);
    EXPECT_EQ(m.Mean, kit.Mean);
    EXPECT_EQ(m.Rms, kit.Rms);
}

} // namespace
} // namespace viewer
