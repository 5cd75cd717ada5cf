// Averaging N records: the noise falls by the square root of N, the average
// starts again for records of another scale, and in alternate mode each
// channel averages only the reads that brought it.
#include "averager.h"
#include "capture_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace viewer {
namespace {

constexpr size_t kEntries = 4000;
constexpr double kNoiseCodes = 8;

// A sine of 60 codes around 128 with Gaussian noise, the same sine each time.
std::vector<uint16_t> noisy(std::mt19937 &random) {
    std::normal_distribution<double> noise(0, kNoiseCodes);
    std::vector<uint16_t> r(kEntries);
    for (size_t i = 0; i < kEntries; ++i)
        r[i] = uint16_t(std::lround(128 + 60 * std::sin(i * 0.01) + noise(random)));
    return r;
}

double noiseOf(const std::vector<uint16_t> &r) {
    double sum = 0;
    for (size_t i = 0; i < kEntries; ++i) {
        const double e = r[i] - (128 + 60 * std::sin(i * 0.01));
        sum += e * e;
    }
    return std::sqrt(sum / kEntries);
}

TEST(Averager, NoiseFallsByTheRootOfTheCount) {
    for (uint16_t count : {4, 16, 64}) {
        std::mt19937 random(count);
        Averager averager;
        std::shared_ptr<const Capture> out;
        for (int i = 0; i < 2 * count; ++i) // the oldest have left the average
            out = averager.add(makeCapture(noisy(random), noisy(random)), count);
        EXPECT_EQ(out->averaged[0], count);
        // The average's own rounding to whole codes adds 1/sqrt(12) of a code.
        const double expected =
            std::hypot(kNoiseCodes / std::sqrt(double(count)), std::sqrt(1 / 12.0));
        EXPECT_NEAR(noiseOf(out->records[0]), expected, expected * 0.1) << count;
    }
}

TEST(Averager, StartsAgainForRecordsOfAnotherScale) {
    std::mt19937 random(1);
    Averager averager;
    for (int i = 0; i < 5; ++i)
        averager.add(makeCapture(noisy(random), noisy(random)), 8);
    auto other = makeCapture(noisy(random), noisy(random));
    other->settings.channel[1].voltage = 5;
    const auto out = averager.add(other, 8);
    EXPECT_EQ(out->averaged[0], 1u);
    EXPECT_EQ(out->records[0], other->records[0]);
    // A count of 1 is no averaging: the record itself.
    EXPECT_EQ(averager.add(other, 1), other);
}

TEST(Averager, AlternateReadsAverageTheChannelTheyBrought) {
    Averager averager;
    for (int i = 0; i < 6; ++i) {
        auto c = makeCapture(std::vector<uint16_t>(10, uint16_t(100 + i)),
                             std::vector<uint16_t>(10, uint16_t(200 + i)));
        c->fresh[0] = i % 2 == 0;
        c->fresh[1] = i % 2 == 1;
        const auto out = averager.add(c, 4);
        EXPECT_EQ(out->averaged[0], uint32_t(i / 2 + 1)) << i;
        // Channel 2's first average starts from the record it had.
        EXPECT_EQ(out->averaged[1], uint32_t(i == 0 ? 1 : 1 + (i + 1) / 2)) << i;
    }
}

// The sin(x)/x undershoot below code 0 (stored as 65535 for -1) averages as
// the negative code it is.
TEST(Averager, CodesBelowZeroAverageAsSuch) {
    Averager averager;
    averager.add(makeCapture({65535, 10}, {0, 0}), 2);
    const auto out = averager.add(makeCapture({65533, 20}, {0, 0}), 2);
    EXPECT_EQ(out->records[0][0], 65534);
    EXPECT_EQ(out->records[0][1], 15);
}

} // namespace
} // namespace viewer
