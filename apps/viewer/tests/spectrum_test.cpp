// The spectrum of known sines: the peak in the right bin and its level the
// sine's rms level in dBV, on and between bins, for each window; the DC
// level kept out of the bins; lengths the transform takes fast.
#include "settings.h"
#include "spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace viewer {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr size_t kPoints = 10000;
constexpr double kInterval = 1e-6; // 100 Hz bins

std::vector<double> sine(double hertz, double amplitude, double offset = 0) {
    std::vector<double> v(kPoints);
    for (size_t i = 0; i < kPoints; ++i)
        v[i] = offset + amplitude * std::sin(2 * kPi * hertz * double(i) * kInterval + 0.3);
    return v;
}

double rmsDbv(double amplitude) { return 20 * std::log10(amplitude / std::sqrt(2.0)); }

struct Level {
    const char *name;
    uint16_t window;
    double hertz;     // on a bin (1000) or halfway between two (1050)
    double tolerance; // dB of the level
};

void PrintTo(const Level &l, std::ostream *os) { *os << l.name; }

class Levels : public ::testing::TestWithParam<Level> {};

TEST_P(Levels, ThePeakReadsTheSine) {
    const Level &l = GetParam();
    SpectrumAnalyzer analyzer;
    const auto volts = sine(l.hertz, 1.5);
    const auto r = analyzer.analyze(volts.data(), volts.size(), kInterval, l.window, false, 500);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->points, kPoints);
    EXPECT_DOUBLE_EQ(r->binWidth, 100);
    EXPECT_LE(std::fabs(r->peakFrequency - l.hertz), r->binWidth) << l.name;
    EXPECT_NEAR(r->peakDbv, rmsDbv(1.5), l.tolerance) << l.name;
}

// A rectangular and a Hann window read a sine on its bin exactly and lose
// up to 3.9 and 1.4 dB between bins; the flat-top window loses under 0.05 dB.
INSTANTIATE_TEST_SUITE_P(
    Windows, Levels,
    ::testing::Values(Level{"rectangular on a bin", kRectangularWindow, 1000, 0.01},
                      Level{"Hann on a bin", kHannWindow, 1000, 0.01},
                      Level{"flat-top on a bin", kFlatTopWindow, 1000, 0.05},
                      Level{"flat-top between bins", kFlatTopWindow, 1050, 0.05},
                      Level{"Hann between bins", kHannWindow, 1050, 1.5}));

TEST(Spectrum, TheMeanStaysOutOfTheBins) {
    SpectrumAnalyzer analyzer;
    // 2 V of DC beside a sine 40 dB below it, just above the flat-top's lobe.
    const auto volts = sine(700, 0.02, 2);
    const auto r =
        analyzer.analyze(volts.data(), volts.size(), kInterval, kFlatTopWindow, false, 500);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->dcDbv, 20 * std::log10(2.0), 1e-6);
    EXPECT_LE(std::fabs(r->peakFrequency - 700), r->binWidth);
    EXPECT_NEAR(r->peakDbv, rmsDbv(0.02), 0.05);
}

// On a logarithmic axis the highest column lies where the peak's frequency does.
TEST(Spectrum, ColumnsFollowTheirAxis) {
    SpectrumAnalyzer analyzer;
    const auto volts = sine(20000, 1);
    for (bool log : {false, true}) {
        const auto r =
            analyzer.analyze(volts.data(), volts.size(), kInterval, kHannWindow, log, 500);
        ASSERT_TRUE(r);
        size_t highest = 0;
        for (size_t j = 0; j < r->columns.size(); ++j)
            if (r->columns[j] > r->columns[highest]) highest = j;
        const double fraction =
            log ? std::log(20000 / r->startFrequency) /
                      std::log(r->stopFrequency / r->startFrequency)
                : (20000 - r->startFrequency) / (r->stopFrequency - r->startFrequency);
        EXPECT_NEAR(double(highest), fraction * 500, 1.5) << (log ? "log" : "linear");
        EXPECT_NEAR(r->columns[highest], r->peakDbv, 1e-3);
    }
}

TEST(Spectrum, TakesLengthsOfSmallFactors) {
    struct Case {
        size_t samples, transformed;
    };
    for (const Case c :
         {Case{10000, 10000}, Case{25000, 25000}, Case{20000, 20000}, Case{10240, 10240},
          Case{9973, 9720}, Case{501, 500}, Case{17, 16}, Case{15, 0}}) {
        EXPECT_EQ(transformLength(c.samples), c.transformed) << c.samples;
    }
    SpectrumAnalyzer analyzer;
    const double few[15] = {};
    EXPECT_FALSE(analyzer.analyze(few, 15, kInterval, kHannWindow, false, 500));
    const auto volts = sine(1000, 1);
    EXPECT_FALSE(analyzer.analyze(volts.data(), volts.size(), NAN, kHannWindow, false, 500));
}

} // namespace
} // namespace viewer
