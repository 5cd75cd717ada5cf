// The synthesis against the plain per-sample rule it replaces (a test of the
// waveform and of each noise source at every entry): every code of every
// record equal, on every vector unit the CPU runs, for each waveform and noise
// source, for settings a caller gives and for the bit patterns a fuzzer
// gives; and the estimates within the errors the synthesis relies on.
#include "DSOVESKUSB_sim.h"
#include "plain_synthesis.hpp"
#include "random.h"
#include "synthesis.h"
#include "synthesis_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

using sim::ChannelSynthesis;
using sim::VectorUnit;
using simtest::plainRecord;

// The units this CPU runs, the baseline first.
std::vector<VectorUnit> units() {
    std::vector<VectorUnit> available;
    for (VectorUnit u : {VectorUnit::Baseline, VectorUnit::Avx2, VectorUnit::Avx512})
        if (sim::vectorUnitAvailable(u)) available.push_back(u);
    return available;
}

const char *nameOf(VectorUnit unit) {
    return unit == VectorUnit::Baseline ? "SSE2" : unit == VectorUnit::Avx2 ? "AVX2" : "AVX-512";
}

std::vector<uint16_t> record(const ChannelSynthesis &c, uint32_t entries, VectorUnit unit) {
    std::vector<uint16_t> out(entries, 0);
    sim::synthesizeOn(unit, c, out.data(), entries);
    return out;
}

// The first entry at which two records differ, or -1.
long firstDifference(const std::vector<uint16_t> &a, const std::vector<uint16_t> &b) {
    const auto m = std::mismatch(a.begin(), a.end(), b.begin());
    return m.first == a.end() ? -1 : static_cast<long>(m.first - a.begin());
}

double fromBits(uint64_t bits) {
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

ChannelSynthesis channel(int32_t waveform, double amplitude, double phasePerSample) {
    ChannelSynthesis c{};
    c.waveform = waveform;
    c.amplitude = amplitude;
    c.duty = 0.5;
    c.codesPerVolt = 32; // 1 V per division
    c.zeroCode = 128;
    c.startPhase = 0.125;
    c.phasePerSample = phasePerSample;
    c.referenceIndex = 5120;
    c.noiseKey = sim::noiseKey(1, 0, 0, 7);
    c.waveKey = sim::noiseKey(1, 0, 2, 7);
    return c;
}

TEST(Synthesis, EachWaveformAndNoiseSourceGivesThePlainRulesCodes) {
    struct Case {
        const char *name;
        ChannelSynthesis c;
    };
    std::vector<Case> cases;
    for (int32_t w : {int32_t{SIM_WAVE_SINE}, int32_t{SIM_WAVE_SQUARE}, int32_t{SIM_WAVE_TRIANGLE},
                      int32_t{SIM_WAVE_SAWTOOTH}, sim::kNoPeriodicShape}) {
        ChannelSynthesis c = channel(w, 3.0, 1.0 / 97.3);
        cases.push_back({"clean", c});
        c.noise = 0.05;
        cases.push_back({"added noise", c});
        c.offset = 1.25;
        c.codesPerVolt = 320;
        cases.push_back({"offset, clipping on a narrow range", c});
        c.noiseWave = 0.5;
        cases.push_back({"both noise sources", c});
        c.noise = 0;
        cases.push_back({"the noise generator", c});
    }
    ChannelSynthesis overflow = channel(SIM_WAVE_SINE, 3.0, 1e308);
    overflow.startPhase = std::numeric_limits<double>::infinity();
    cases.push_back({"a phase lost to overflow", overflow});
    for (int32_t w : {SIM_WAVE_SQUARE, SIM_WAVE_TRIANGLE, SIM_WAVE_SAWTOOTH}) {
        ChannelSynthesis quarters = channel(w, 2.0, 0.25);
        quarters.startPhase = 0; // samples at the corners and edges of each shape
        cases.push_back({"phases of whole quarter periods", quarters});
    }
    for (const double duty : {0.25, 0.001, 0.999}) {
        ChannelSynthesis square = channel(SIM_WAVE_SQUARE, 2.0, 1.0 / 64);
        square.duty = duty;
        square.startPhase = 0; // a sample on the falling edge at a duty of 25 %
        cases.push_back({"a square's duty cycle", square});
        square.noise = 0.05;
        cases.push_back({"a square's duty cycle, added noise", square});
    }
    cases.push_back({"samples on a code's edge", channel(SIM_WAVE_SQUARE, 1.0 / 64, 0.01)});
    ChannelSynthesis wholePeriod = channel(SIM_WAVE_SINE, 3.0, 0);
    wholePeriod.startPhase = -1e-20; // its fraction rounds up to 1
    cases.push_back({"a phase a hair below a whole period", wholePeriod});
    cases.push_back({"the offset alone", channel(sim::kNoPeriodicShape, 0, 0)});

    // Records shorter than a block and with a part block at their end too.
    for (const VectorUnit unit : units())
        for (const Case &test : cases)
            for (uint32_t entries : {1u, 2u, 10u, 19u, 10240u, 32768u})
                EXPECT_EQ(
                    firstDifference(record(test.c, entries, unit), plainRecord(test.c, entries)),
                    -1)
                    << nameOf(unit) << ": " << test.name << ", waveform " << test.c.waveform << ", "
                    << entries << " entries";
}

// Records whose samples lie beyond the converter's range, all but a few
// saturated, and whose tolerance is large enough that many fall back.
TEST(Synthesis, SaturatedSamplesAndWideTolerancesGiveThePlainRulesCodes) {
    ChannelSynthesis sine = channel(SIM_WAVE_SINE, 15000, 1.0 / 997); // a tolerance of 0.1
    ChannelSynthesis noisy = channel(SIM_WAVE_SQUARE, 40, 1.0 / 997);
    noisy.noise = 1000;
    noisy.codesPerVolt = 1.5; // a tolerance of 0.006 codes
    for (const VectorUnit unit : units())
        for (const ChannelSynthesis &c : {sine, noisy})
            EXPECT_EQ(firstDifference(record(c, 32768, unit), plainRecord(c, 32768)), -1)
                << nameOf(unit) << ", waveform " << c.waveform;
}

// The synthesis relies on these bounds to keep an estimated code.
TEST(SineEstimate, StaysWithinItsErrorOfTheLibrarysSine) {
    constexpr size_t kPoints = size_t{1} << 21; // the quarter periods' ends among them
    std::vector<double> x(kPoints + 1), estimate(kPoints + 1);
    for (size_t i = 0; i <= kPoints; ++i)
        x[i] = static_cast<double>(i) / kPoints;
    for (const VectorUnit unit : units()) {
        sim::kernelsOf(unit).sines(x.data(), estimate.data(), x.size());
        double largest = 0;
        for (size_t i = 0; i < x.size(); ++i)
            largest =
                std::max(largest, std::fabs(estimate[i] - std::sin(2 * 3.141592653589793 * x[i])));
        EXPECT_LE(largest, sim::kSineEstimateError) << nameOf(unit);
        EXPECT_GT(largest, sim::kSineEstimateError / 4) << nameOf(unit) << ": a needless margin";
    }
}

// Words whose halves sit where the estimate's pieces meet or are least
// precise: u1 near 0, near 1 and near sqrt(1/2) (where the logarithm changes
// its reduction) and at powers of two, u2 near the quarter periods; and
// random words.
std::vector<uint64_t> probingWords() {
    std::vector<uint32_t> highs, lows = {0, 0x40000000u, 0x80000000u, 0xC0000000u};
    for (uint32_t d = 0; d < 4096; ++d) {
        highs.insert(highs.end(), {d, 0xFFFFFFFFu - d, sim::kNearOneHigh + d - 2048});
        for (int j = 1; j < 32; ++j)
            if (d < 16) highs.push_back((uint32_t{1} << j) - 8 + d);
    }
    std::vector<uint32_t> quarterLows;
    for (uint32_t low : lows)
        for (uint32_t d = 0; d < 64; ++d)
            quarterLows.insert(quarterLows.end(), {low + d, low - d - 1});
    std::vector<uint64_t> words;
    for (uint32_t high : highs)
        for (uint32_t low : {0u, 0x80000000u, 0x2468ACE0u})
            words.push_back(uint64_t{high} << 32 | low);
    for (uint32_t low : quarterLows)
        for (uint32_t high : {0u, 0xFFFFFFFEu, 0x9E3779B9u})
            words.push_back(uint64_t{high} << 32 | low);
    std::mt19937_64 random(7);
    for (int i = 0; i < (1 << 19); ++i)
        words.push_back(random());
    return words;
}

TEST(GaussianEstimate, StaysWithinItsErrorOfTheLibrarysValue) {
    const std::vector<uint64_t> words = probingWords();
    std::vector<double> estimate(words.size());
    for (const VectorUnit unit : units()) {
        sim::kernelsOf(unit).gaussians(words.data(), estimate.data(), words.size());
        double largest = 0;
        size_t worst = 0;
        for (size_t i = 0; i < words.size(); ++i) {
            const double error = std::fabs(estimate[i] - sim::gaussianOfWord(words[i]));
            if (error > largest) largest = error, worst = i;
        }
        EXPECT_LE(largest, sim::kGaussianEstimateError)
            << nameOf(unit) << ", word " << std::hex << words[worst];
        EXPECT_GT(largest, sim::kGaussianEstimateError / 8)
            << nameOf(unit) << ": a needless margin";
    }
}

// Samples whose estimated and plain values fall on either side of a code's
// edge: the synthesis has to notice and give the plain code.
TEST(Synthesis, ASampleOnACodesEdgeGetsThePlainCode) {
    for (const VectorUnit unit : units()) {
        for (const double x : {0.1234567, 0.3, 0.61, 0.987654321}) {
            ChannelSynthesis c = channel(SIM_WAVE_SINE, 2.0, 0); // half = 1: volts = sine
            c.startPhase = x;
            double estimate = 0;
            sim::kernelsOf(unit).sines(&x, &estimate, 1);
            const double plain = std::sin(2 * 3.141592653589793 * x) * c.codesPerVolt;
            ASSERT_NE(plain, estimate * c.codesPerVolt) << x;
            // Code 100 begins halfway between the two.
            c.zeroCode = 100 - 0.5 - (plain + estimate * c.codesPerVolt) / 2;
            EXPECT_EQ(firstDifference(record(c, 64, unit), plainRecord(c, 64)), -1)
                << nameOf(unit) << ", x " << x;
        }
        for (const uint32_t k : {1u, 9u, 30u}) {
            ChannelSynthesis c = channel(sim::kNoPeriodicShape, 0, 0);
            c.noise = 1; // volts = the normal value
            const uint64_t word = sim::gaussianWord(c.noiseKey, k);
            double estimate = 0;
            sim::kernelsOf(unit).gaussians(&word, &estimate, 1);
            const double plain = sim::gaussianOfWord(word) * c.codesPerVolt;
            ASSERT_NE(plain, estimate * c.codesPerVolt) << k;
            c.zeroCode = 100 - 0.5 - (plain + estimate * c.codesPerVolt) / 2;
            EXPECT_EQ(firstDifference(record(c, 64, unit), plainRecord(c, 64)), -1)
                << nameOf(unit) << ", sample " << k;
        }
    }
}

TEST(Synthesis, AnyBitPatternGivesThePlainRulesCodes) {
    std::mt19937_64 random(2026);
    std::uniform_real_distribution<double> unit(0, 1);
    // Fields from raw bits half the time (NaN, infinities, subnormals, huge
    // values), plausible values otherwise.
    const auto value = [&](double plausible) {
        return random() % 2 ? fromBits(random()) : plausible * (unit(random) * 2 - 0.5);
    };
    const int32_t waveforms[] = {SIM_WAVE_SINE, SIM_WAVE_SQUARE, SIM_WAVE_TRIANGLE,
                                 SIM_WAVE_SAWTOOTH, sim::kNoPeriodicShape};
    for (int i = 0; i < 300; ++i) {
        ChannelSynthesis c{};
        c.waveform = waveforms[random() % 5];
        c.amplitude = value(5);
        c.duty = random() % 2 ? 0.5 : unit(random);
        c.offset = random() % 3 ? 0 : value(2);
        c.noise = random() % 2 ? 0 : value(0.2);
        c.noiseWave = random() % 3 ? 0 : value(0.5);
        c.codesPerVolt = std::array<double, 3>{3200, 32, 6.4}[random() % 3];
        c.zeroCode = static_cast<double>(random() % 512) - 128;
        c.startPhase = random() % 4 ? unit(random) : value(1e6);
        c.phasePerSample = value(0.02);
        c.referenceIndex = static_cast<int64_t>(random() % 40000) - 4000;
        c.noiseKey = random();
        c.waveKey = random();
        const uint32_t entries = random() % 2 ? 10240 : 32768;
        const std::vector<uint16_t> plain = plainRecord(c, entries);
        for (const VectorUnit unit : units())
            ASSERT_EQ(firstDifference(record(c, entries, unit), plain), -1)
                << nameOf(unit) << ": configuration " << i << ", waveform " << c.waveform
                << ", amplitude " << c.amplitude << ", phase " << c.startPhase << " + "
                << c.phasePerSample << " per sample";
    }
}

} // namespace
