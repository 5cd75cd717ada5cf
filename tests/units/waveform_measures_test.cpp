// sduMeasureWaveform on records of codes made to a known shape: each measure
// against the shape's own figures, the window's edges, clipped, flat and
// noisy records, and the record's size.
#include "SDKVESKDLL_units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kInterval = 1e-6;  // seconds an entry
constexpr uint16_t kVolt = 6;       // 1 V a division: 32 codes a volt
constexpr uint16_t kPosition = 128; // 0 V at code 128
constexpr double kCodeVolts = 1.0 / 32;

// A shape: the code at a phase (in periods, 0 to 1) of the period.
using Shape = std::function<double(double)>;

Shape sine(double amplitude) {
    return [=](double p) { return 128 + amplitude * std::sin(2 * kPi * p); };
}
// High (200) for the first `duty` of each period, low (50) after.
Shape square(double duty) {
    return [=](double p) { return p < duty ? 200.0 : 50.0; };
}
// Rising from 48 to 208 over the first half, falling back over the second.
Shape triangle() {
    return [](double p) { return p < 0.5 ? 48 + 320 * p : 208 - 320 * (p - 0.5); };
}
// Rising from 48 to 208 over the whole period, dropping at its end.
Shape sawtooth() {
    return [](double p) { return 48 + 160 * p; };
}

// `periods` periods of `period` entries each, starting at `phase`, rounded
// to codes and held to 0..255.
std::vector<uint16_t> record(const Shape &shape, double periods, double period, double phase = 0) {
    std::vector<uint16_t> codes(static_cast<size_t>(std::lround(periods * period)));
    for (size_t i = 0; i < codes.size(); ++i) {
        const double p = double(i) / period + phase;
        const double code = shape(p - std::floor(p));
        codes[i] = static_cast<uint16_t>(std::lround(std::fmin(std::fmax(code, 0), 255)));
    }
    return codes;
}

SduWaveformMeasures measure(const std::vector<uint16_t> &codes, double interval = kInterval,
                            uint16_t voltage = kVolt) {
    SduWaveformMeasures m{};
    m.Size = sizeof m;
    EXPECT_EQ(
        sduMeasureWaveform(codes.data(), uint32_t(codes.size()), interval, voltage, kPosition, &m),
        1);
    return m;
}

double volts(double code) { return (code - 128) * kCodeVolts; }

constexpr uint32_t kTimingFlags = SDU_MEASURE_NO_PERIOD | SDU_MEASURE_NO_RISE |
                                  SDU_MEASURE_NO_FALL | SDU_MEASURE_NO_POSITIVE_PULSE |
                                  SDU_MEASURE_NO_NEGATIVE_PULSE;

// Checks an expected value; NaN expects NaN.
void expectNear(const char *what, double actual, double expected, double tolerance) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << what << " is " << actual << ", expected NaN";
    } else {
        EXPECT_NEAR(actual, expected, tolerance) << what;
    }
}

TEST(WaveformMeasures, ShapesReadTheirOwnFigures) {
    struct Case {
        const char *name;
        std::vector<uint16_t> codes;
        double period; // entries
        double top, base, duty, positive, rise, fall, cycleMean;
        uint32_t flags;
    };
    const Case cases[] = {
        // A sine rests at its extremes: top and base are maximum and minimum.
        {"sine", record(sine(64), 10, 1000), 1000, 192, 64, 50, 500, 1000 * std::asin(0.8) / kPi,
         1000 * std::asin(0.8) / kPi, 128, 0},
        {"square 25 %", record(square(0.25), 10, 1000, 0.1), 1000, 200, 50, 25, 250, 0.8, 0.8, 87.5,
         0},
        {"square 50 %", record(square(0.5), 10, 1000, 0.1), 1000, 200, 50, 50, 500, 0.8, 0.8, 125,
         0},
        {"square 75 %", record(square(0.75), 10, 1000, 0.1), 1000, 200, 50, 75, 750, 0.8, 0.8,
         162.5, 0},
        {"triangle", record(triangle(), 4, 2000, 0.3), 2000, 208, 48, 50, 1000, 800, 800, 128, 0},
        {"sawtooth", record(sawtooth(), 4, 2000, 0.3), 2000, 208, 48, 50, 1000, 1600, 0.8, 128, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SduWaveformMeasures m = measure(c.codes);
        EXPECT_EQ(m.Flags, c.flags);
        EXPECT_NEAR(m.Period, c.period * kInterval, c.period * kInterval * 1e-3);
        EXPECT_NEAR(m.Frequency, 1 / (c.period * kInterval), 1 / (c.period * kInterval) * 1e-3);
        expectNear("top", m.Top, volts(c.top), 1.5 * kCodeVolts);
        expectNear("base", m.Base, volts(c.base), 1.5 * kCodeVolts);
        expectNear("amplitude", m.Amplitude, (c.top - c.base) * kCodeVolts, 2 * kCodeVolts);
        if (!std::isnan(c.duty)) {
            expectNear("duty", m.DutyCycle, c.duty, 0.2);
            expectNear("positive width", m.PositiveWidth, c.positive * kInterval, 2 * kInterval);
            expectNear("negative width", m.NegativeWidth, (c.period - c.positive) * kInterval,
                       2 * kInterval);
        }
        expectNear("rise", m.RiseTime, c.rise * kInterval,
                   std::fmax(c.rise * 0.01, 0.3) * kInterval);
        expectNear("fall", m.FallTime, c.fall * kInterval,
                   std::fmax(c.fall * 0.01, 0.3) * kInterval);
        expectNear("cycle mean", m.CycleMean, volts(c.cycleMean), 0.5 * kCodeVolts);
    }
}

// Whole periods wherever the window cuts the signal: two periods exactly
// (an edge on entry 0 and the next one past the end), periods cut at both
// ends, less than a period. The cycle measures take whole periods only.
TEST(WaveformMeasures, TheWindowsEdges) {
    struct Case {
        const char *name;
        std::vector<uint16_t> codes;
        double period;          // entries; NaN: none to be read
        double mean, cycleMean; // codes
        uint32_t periods, flags;
    };
    const double none = NAN;
    const Case cases[] = {
        // A sine rising through the middle at entry 0; its third rising edge
        // would be entry 10000, one past the record.
        {"two periods, rising at entry 0", record(sine(48), 2, 5000), 5000, 128, 128, 1, 0},
        {"two periods, falling at entry 0", record(sine(48), 2, 5000, 0.5), 5000, 128, 128, 1, 0},
        {"two periods of a square", record(square(0.5), 2, 5000), 5000, 125, 125, 1, 0},
        // 4.4 periods of a sawtooth: the mean of every entry leans to the
        // extra 0.4 period, the mean of the whole periods does not.
        {"sawtooth cut at both ends", record(sawtooth(), 4.4, 2000, 0.7), 2000, 130.18, 128, 4, 0},
        {"sine cut at both ends", record(sine(48), 2.5, 4000, 0.2), 4000, none, 128, 2, 0},
        // 0.9 of a square's period, low, high, low: one pulse, no period.
        {"less than a period", record(square(0.5), 0.9, 4000, 0.8), none, none, none, 0,
         SDU_MEASURE_NO_PERIOD | SDU_MEASURE_NO_NEGATIVE_PULSE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SduWaveformMeasures m = measure(c.codes);
        EXPECT_EQ(m.Flags, c.flags);
        EXPECT_EQ(m.Periods, c.periods);
        expectNear("period", m.Period, c.period * kInterval, c.period * kInterval * 1e-3);
        if (!std::isnan(c.mean)) expectNear("mean", m.Mean, volts(c.mean), 0.2 * kCodeVolts);
        expectNear("cycle mean", m.CycleMean, volts(c.cycleMean), 0.2 * kCodeVolts);
    }
    // The single pulse still has its width: 2000 entries high.
    const SduWaveformMeasures pulse = measure(record(square(0.5), 0.9, 4000, 0.8));
    EXPECT_NEAR(pulse.PositiveWidth, 2000 * kInterval, kInterval);
    EXPECT_TRUE(std::isnan(pulse.DutyCycle));
}

// Records that cannot give some measures say which, and leave those NaN.
TEST(WaveformMeasures, WhatARecordCannotGive) {
    const uint32_t noEdges = SDU_MEASURE_FLAT | kTimingFlags;
    const uint32_t noise = SDU_MEASURE_IRREGULAR | kTimingFlags;
    // Uniform noise over codes 64..192 (a fixed linear congruential sequence).
    std::vector<uint16_t> uniform(10000);
    uint32_t state = 1;
    for (uint16_t &code : uniform) {
        state = state * 1103515245u + 12345u;
        code = uint16_t(64 + (state >> 16) % 129);
    }
    std::vector<uint16_t> ripple = record(sine(3), 10, 1000); // 6 codes: below a quarter division
    struct Case {
        const char *name;
        std::vector<uint16_t> codes;
        double interval;
        uint16_t voltage;
        uint32_t flags;
        double frequency, peakToPeak, overshoot;
    };
    const Case cases[] = {
        {"flat", std::vector<uint16_t>(1000, 150), kInterval, kVolt, noEdges, NAN, 0, NAN},
        {"a ripple of 6 codes", ripple, kInterval, kVolt, noEdges, NAN, 6 * kCodeVolts, NAN},
        {"noise", uniform, kInterval, kVolt, noise, NAN, 128 * kCodeVolts, 0},
        {"clipped both ways", record(sine(200), 10, 1000), kInterval, kVolt,
         SDU_MEASURE_CLIPPED_LOW | SDU_MEASURE_CLIPPED_HIGH, 1000, 255 * kCodeVolts, 0},
        {"no voltage range", record(sine(64), 10, 1000), kInterval, 9, SDU_MEASURE_NO_VOLTS, 1000,
         NAN, 0},
        {"no interval", record(sine(64), 10, 1000), 0, kVolt, SDU_MEASURE_NO_TIME, NAN,
         128 * kCodeVolts, 0},
        {"interval not a number", record(sine(64), 10, 1000), NAN, kVolt, SDU_MEASURE_NO_TIME, NAN,
         128 * kCodeVolts, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SduWaveformMeasures m = measure(c.codes, c.interval, c.voltage);
        EXPECT_EQ(m.Flags, c.flags);
        expectNear("frequency", m.Frequency, c.frequency / kInterval / 1e6, 1);
        expectNear("peak to peak", m.PeakToPeak, c.peakToPeak, 1e-12);
        expectNear("overshoot", m.Overshoot, c.overshoot, 1e-9);
        const bool timing = !(c.flags & (SDU_MEASURE_IRREGULAR | SDU_MEASURE_FLAT));
        EXPECT_EQ(std::isnan(m.CycleMean),
                  !timing || bool(c.flags & (SDU_MEASURE_NO_PERIOD | SDU_MEASURE_NO_VOLTS)));
        EXPECT_EQ(std::isnan(m.RiseTime), !timing || bool(c.flags & SDU_MEASURE_NO_TIME));
        EXPECT_EQ(std::isnan(m.DutyCycle), !timing);
        EXPECT_EQ(std::isnan(m.Mean), bool(c.flags & SDU_MEASURE_NO_VOLTS));
    }
    // The sin(x)/x expansion's overshoot above 255, and below 0 (wrapped),
    // count as the screen's edges.
    const SduWaveformMeasures m = measure({300, 65535, 128, 128});
    EXPECT_EQ(m.Flags & (SDU_MEASURE_CLIPPED_LOW | SDU_MEASURE_CLIPPED_HIGH),
              SDU_MEASURE_CLIPPED_LOW | SDU_MEASURE_CLIPPED_HIGH);
    EXPECT_NEAR(m.Maximum, volts(255), 1e-12);
    EXPECT_NEAR(m.Minimum, volts(0), 1e-12);
}

// The header's promise, on records of every kind (noise, sines and pulses
// of any size, overshoot codes, no interval, no range): a measure is NaN
// exactly when a flag its field names is set.
TEST(WaveformMeasures, NaNExactlyWhenAFlagSaysSo) {
    struct Rule {
        const char *name;
        double SduWaveformMeasures::*field;
        uint32_t flags;
    };
    const Rule rules[] = {
        {"Frequency", &SduWaveformMeasures::Frequency, SDU_MEASURE_NO_PERIOD | SDU_MEASURE_NO_TIME},
        {"Period", &SduWaveformMeasures::Period, SDU_MEASURE_NO_PERIOD | SDU_MEASURE_NO_TIME},
        {"PeakToPeak", &SduWaveformMeasures::PeakToPeak, SDU_MEASURE_NO_VOLTS},
        {"Amplitude", &SduWaveformMeasures::Amplitude, SDU_MEASURE_NO_VOLTS},
        {"Top", &SduWaveformMeasures::Top, SDU_MEASURE_NO_VOLTS},
        {"Mean", &SduWaveformMeasures::Mean, SDU_MEASURE_NO_VOLTS},
        {"Rms", &SduWaveformMeasures::Rms, SDU_MEASURE_NO_VOLTS},
        {"CycleMean", &SduWaveformMeasures::CycleMean,
         SDU_MEASURE_NO_PERIOD | SDU_MEASURE_NO_VOLTS},
        {"CycleRms", &SduWaveformMeasures::CycleRms, SDU_MEASURE_NO_PERIOD | SDU_MEASURE_NO_VOLTS},
        {"DutyCycle", &SduWaveformMeasures::DutyCycle,
         SDU_MEASURE_NO_PERIOD | SDU_MEASURE_NO_POSITIVE_PULSE},
        {"PositiveWidth", &SduWaveformMeasures::PositiveWidth,
         SDU_MEASURE_NO_POSITIVE_PULSE | SDU_MEASURE_NO_TIME},
        {"NegativeWidth", &SduWaveformMeasures::NegativeWidth,
         SDU_MEASURE_NO_NEGATIVE_PULSE | SDU_MEASURE_NO_TIME},
        {"RiseTime", &SduWaveformMeasures::RiseTime, SDU_MEASURE_NO_RISE | SDU_MEASURE_NO_TIME},
        {"FallTime", &SduWaveformMeasures::FallTime, SDU_MEASURE_NO_FALL | SDU_MEASURE_NO_TIME},
        {"Overshoot", &SduWaveformMeasures::Overshoot, SDU_MEASURE_FLAT},
    };
    uint32_t state = 7;
    auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 8; };
    for (int n = 0; n < 3000; ++n) {
        const uint32_t kind = next() % 4, period = 2 + next() % 100, size = next() % 200;
        std::vector<uint16_t> codes(1 + next() % 400);
        for (size_t i = 0; i < codes.size(); ++i) {
            const double phase = double(i % period) / period;
            const double code = kind == 0   ? next() % 256
                                : kind == 1 ? 128 + size * std::sin(2 * kPi * phase)
                                : kind == 2 ? (phase < 0.3 ? 128 + size / 2 : 128 - size / 2.0)
                                            : (next() % 16 ? 100 + next() % 3 : 300);
            codes[i] = uint16_t(int(std::lround(code)) + int(next() % 5) - 2);
        }
        const double interval = next() % 10 ? kInterval : 0;
        const uint16_t voltage = uint16_t(next() % 10);
        const SduWaveformMeasures m = measure(codes, interval, voltage);
        for (const Rule &r : rules) {
            ASSERT_EQ(std::isnan(m.*r.field), (m.Flags & r.flags) != 0)
                << r.name << " = " << m.*r.field << ", flags " << m.Flags << ", record " << n;
        }
        if (m.Flags & (SDU_MEASURE_FLAT | SDU_MEASURE_IRREGULAR)) {
            ASSERT_EQ(m.Flags & kTimingFlags, kTimingFlags) << "record " << n;
        }
    }
}

// A square of 50..200 whose rising edges ring up to 215 and falling ones
// down to 41: 10 % over the top, 6 % under the base.
TEST(WaveformMeasures, OvershootAndUndershoot) {
    std::vector<uint16_t> codes = record(square(0.5), 10, 1000, 0.25);
    for (size_t i = 1; i < codes.size(); ++i) {
        if (codes[i] == 200 && codes[i - 1] == 50) codes[i] = 215;
        if (codes[i] == 50 && codes[i - 1] == 200) codes[i] = 41;
    }
    const SduWaveformMeasures m = measure(codes);
    EXPECT_EQ(m.Flags, 0u);
    EXPECT_NEAR(m.Top, volts(200), 1e-12);
    EXPECT_NEAR(m.Base, volts(50), 1e-12);
    EXPECT_NEAR(m.Overshoot, 10, 1e-9);
    EXPECT_NEAR(m.Undershoot, 6, 1e-9);
    EXPECT_NEAR(m.PeakToPeak, 174 * kCodeVolts, 1e-12);
}

// The record carries its size: an older caller's smaller record gets what
// fits, nothing past it; a size that holds no flags is refused.
TEST(WaveformMeasures, TheRecordsSize) {
    const std::vector<uint16_t> codes = record(sine(64), 10, 1000);
    struct Padded {
        SduWaveformMeasures m;
        double after;
    };
    Padded p;
    std::memset(&p, 0xA5, sizeof p);
    const double marker = p.after;
    p.m.Size = offsetof(SduWaveformMeasures, PeakToPeak);
    ASSERT_EQ(
        sduMeasureWaveform(codes.data(), uint32_t(codes.size()), kInterval, kVolt, kPosition, &p.m),
        1);
    EXPECT_EQ(p.m.Size, offsetof(SduWaveformMeasures, PeakToPeak));
    EXPECT_EQ(p.m.Flags, 0u);
    EXPECT_NEAR(p.m.Frequency, 1000, 1);
    EXPECT_EQ(std::memcmp(&p.m.PeakToPeak, &marker, sizeof marker), 0) << "past Size";

    p.m.Size = sizeof p.m + sizeof p.after; // a newer caller's larger record
    ASSERT_EQ(
        sduMeasureWaveform(codes.data(), uint32_t(codes.size()), kInterval, kVolt, kPosition, &p.m),
        1);
    EXPECT_EQ(p.m.Edges, 20u);
    EXPECT_EQ(std::memcmp(&p.after, &marker, sizeof marker), 0) << "past the kit's record";

    SduWaveformMeasures m{};
    m.Size = 7;
    m.Frequency = 42;
    const uint16_t code = 128;
    EXPECT_EQ(sduMeasureWaveform(&code, 1, kInterval, kVolt, kPosition, &m), 0);
    m.Size = sizeof m;
    EXPECT_EQ(sduMeasureWaveform(&code, 0, kInterval, kVolt, kPosition, &m), 0);
    EXPECT_EQ(sduMeasureWaveform(nullptr, 1, kInterval, kVolt, kPosition, &m), 0);
    EXPECT_EQ(sduMeasureWaveform(&code, 1, kInterval, kVolt, kPosition, nullptr), 0);
    EXPECT_EQ(m.Frequency, 42); // untouched
    EXPECT_EQ(sizeof m, 168u);
}

} // namespace
