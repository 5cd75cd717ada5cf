// The synthesis against the plain per-sample rule it replaces (a test of the
// waveform and of each noise source at every entry): every code of every
// record equal, for each waveform and noise source, for settings a caller
// gives and for the bit patterns a fuzzer gives.
#include "DSOVESKUSB_sim.h"
#include "random.h"
#include "sine_estimate.h"
#include "synthesis.h"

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

double plainFraction(double x) { return x - std::floor(x); }

double plainPeriodicValue(int32_t waveform, double amplitude, double duty, double phase) {
    const double half = amplitude / 2;
    const double x = plainFraction(phase);
    switch (waveform) {
    case SIM_WAVE_SINE:
        return half * std::sin(2 * 3.141592653589793 * x);
    case SIM_WAVE_SQUARE:
        return x < duty ? half : -half;
    case SIM_WAVE_TRIANGLE: {
        const double u = plainFraction(x + 0.25);
        return half * (u < 0.5 ? 4 * u - 1 : 3 - 4 * u);
    }
    case SIM_WAVE_SAWTOOTH:
        return amplitude * (plainFraction(x + 0.5) - 0.5);
    default:
        return 0;
    }
}

std::vector<uint16_t> plainRecord(const ChannelSynthesis &c, uint32_t entries) {
    std::vector<uint16_t> out(entries, 0);
    for (uint32_t k = 1; k < entries; ++k) {
        const double n = static_cast<double>(static_cast<int64_t>(k) - c.referenceIndex);
        double volts = c.offset;
        if (c.waveform != sim::kNoPeriodicShape)
            volts += plainPeriodicValue(c.waveform, c.amplitude, c.duty,
                                        c.startPhase + n * c.phasePerSample);
        if (c.noiseWave > 0) volts += c.noiseWave * sim::gaussian(c.waveKey, k);
        if (c.noise > 0) volts += c.noise * sim::gaussian(c.noiseKey, k);
        double code = std::floor(c.zeroCode + volts * c.codesPerVolt + 0.5);
        if (std::isnan(code)) code = c.zeroCode;
        out[k] = static_cast<uint16_t>(static_cast<int>(std::clamp<double>(code, -256, 511)));
    }
    return out;
}

std::vector<uint16_t> record(const ChannelSynthesis &c, uint32_t entries) {
    std::vector<uint16_t> out(entries, 0);
    sim::synthesize(c, out.data(), entries);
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

    for (const Case &test : cases)
        for (uint32_t entries : {1u, 2u, 10240u, 32768u})
            EXPECT_EQ(firstDifference(record(test.c, entries), plainRecord(test.c, entries)), -1)
                << test.name << ", waveform " << test.c.waveform << ", " << entries << " entries";
}

// The synthesis relies on this bound to keep an estimated code.
TEST(SineEstimate, StaysWithinItsErrorOfTheLibrarysSine) {
    const double *table = sim::sineEstimateTable();
    double largest = 0;
    constexpr int kPoints = 1 << 22; // 1024 per interval, the grid points among them
    for (int i = 0; i < kPoints; ++i) {
        const double x = (i + 0.5 * (i % 3)) / kPoints;
        const double error =
            std::fabs(sim::sineEstimate(table, x) - std::sin(2 * 3.141592653589793 * x));
        largest = std::max(largest, error);
    }
    EXPECT_LE(largest, sim::kSineEstimateError);
    EXPECT_GT(largest, sim::kSineEstimateError * 0.9) << "the bound is far from the error";
}

// A sample whose estimated and plain codes fall on either side of a code's
// edge: the synthesis has to notice and give the plain one.
TEST(Synthesis, ASampleOnACodesEdgeGetsThePlainCode) {
    const double *table = sim::sineEstimateTable();
    for (const double x : {0.1234567, 0.3, 0.61, 0.987654321}) {
        ChannelSynthesis c = channel(SIM_WAVE_SINE, 2.0, 0); // half = 1: volts = sine
        c.startPhase = x;
        const double plain = std::sin(2 * 3.141592653589793 * x) * c.codesPerVolt;
        const double estimated = sim::sineEstimate(table, x) * c.codesPerVolt;
        ASSERT_NE(plain, estimated) << x;
        // Code 100 begins halfway between the two.
        c.zeroCode = 100 - 0.5 - (plain + estimated) / 2;
        EXPECT_EQ(firstDifference(record(c, 64), plainRecord(c, 64)), -1) << x;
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
        ASSERT_EQ(firstDifference(record(c, entries), plainRecord(c, entries)), -1)
            << "configuration " << i << ", waveform " << c.waveform << ", amplitude " << c.amplitude
            << ", phase " << c.startPhase << " + " << c.phasePerSample << " per sample";
    }
}

} // namespace
