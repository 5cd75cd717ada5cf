// sduMeasureWaveform on the simulated instrument's signals, captured by the
// shipped library as a program captures them: expanded, cut to the screen
// window and measured. Times within 1 %, volts within 3 % of the signal's
// peak-to-peak.
#include "SDKVESKDLL_units.h"
#include "end_to_end/scope.hpp"

#include <cmath>
#include <string>
#include <vector>

namespace {

using simtest::kDevice;
using simtest::Scope;

constexpr double kPi = 3.14159265358979323846;
constexpr uint16_t kSinc = 1;

// What a program measures of channel 1's screen after one capture.
SduWaveformMeasures measureScreen(Scope &scope) {
    SduWaveformMeasures m{};
    m.Size = sizeof m;
    if (scope.pollForRecord(1000) < 0) {
        ADD_FAILURE() << "no record";
        return m;
    }
    std::vector<uint16_t> expanded(SDK_RECORD_32K);
    sdChannelDataBuffer(&scope.acq, kSinc, expanded.data(), scope.ch[0].data());
    uint32_t first = 0, count = 0;
    sduScreenWindow(&scope.acq, &first, &count);
    EXPECT_EQ(sduMeasureWaveform(expanded.data() + first, count,
                                 sduSampleInterval(&scope.acq, SDU_EXPANDED_RECORD),
                                 scope.voltage[0], scope.offsets.Ch1Position, &m),
              1);
    return m;
}

void configure(const std::string &description) {
    simReset();
    ASSERT_EQ(simConfigure((description + " instant").c_str()), 1) << simLastError();
}

// Expects a time within 1 % and a level within 3 % of the peak-to-peak;
// NaN expects nothing (the flags say what is missing).
void expectTime(const char *what, double actual, double truth) {
    if (!std::isnan(truth)) {
        EXPECT_NEAR(actual, truth, std::fabs(truth) * 0.01) << what;
    }
}
void expectLevel(const char *what, double actual, double truth, double vpp) {
    if (!std::isnan(truth)) {
        EXPECT_NEAR(actual, truth, vpp * 0.03) << what;
    }
}

constexpr uint32_t kTimingFlags = SDU_MEASURE_NO_PERIOD | SDU_MEASURE_NO_RISE |
                                  SDU_MEASURE_NO_FALL | SDU_MEASURE_NO_POSITIVE_PULSE |
                                  SDU_MEASURE_NO_NEGATIVE_PULSE;

class MeasureSignals : public simtest::Simulated {};

TEST_F(MeasureSignals, KnownShapesReadTheirFigures) {
    const double none = NAN;
    const double sineRise = std::asin(0.8) / kPi; // of the period, 10 % to 90 %
    const double sineRms = 1 / std::sqrt(8.0);    // of the peak-to-peak
    const double rampRms = 1 / std::sqrt(12.0);   // triangle and sawtooth
    struct Case {
        const char *description;
        uint16_t timeBase, recordLength, voltage;
        uint32_t flags;
        double span; // the signal's peak-to-peak, the scale of the volts' tolerance
        double frequency, amplitude, top, base, mean, rms, duty, rise, fall;
    };
    const Case cases[] = {
        // Exactly two periods on the screen: 2 ms at 200 us/div.
        {"ch1=sine,1k,3Vpp", 14, 10, 6, 0, 3, 1e3, 3, 1.5, -1.5, 0, 3 * sineRms, 50, sineRise / 1e3,
         sineRise / 1e3},
        {"ch1=square,2.5k,2Vpp,duty=25%", 15, 10, 6, 0, 2, 2.5e3, 2, 1, -1, -0.5, 1, 25, none,
         none},
        {"ch1=square,2.5k,2Vpp", 15, 10, 6, 0, 2, 2.5e3, 2, 1, -1, 0, 1, 50, none, none},
        {"ch1=square,2.5k,2Vpp,duty=80%", 15, 10, 6, 0, 2, 2.5e3, 2, 1, -1, 0.6, 1, 80, none, none},
        // 25000 entries of a 32K record over the screen.
        {"ch1=square,1k,2Vpp,duty=40%", 16, 32, 6, 0, 2, 1e3, 2, 1, -1, -0.2, 1, 40, none, none},
        {"ch1=triangle,5k,2Vpp", 13, 10, 6, 0, 2, 5e3, 2, 1, -1, 0, 2 * rampRms, 50, 0.4 / 5e3,
         0.4 / 5e3},
        {"ch1=sawtooth,1.1k,2Vpp", 15, 10, 5, 0, 2, 1.1e3, 2, 1, -1, 0, 2 * rampRms, 50,
         0.8 / 1.1e3, none},
        // Expanded records: linear at 2 us/div; sin(x)/x at 40 ns/div, two periods
        // of 15 raw samples each, whose reconstruction bounds the edges' times to
        // a few percent (the frequency averages them).
        {"ch1=sine,500k,3Vpp", 8, 10, 6, 0, 3, 500e3, 3, 1.5, -1.5, 0, 3 * sineRms, 50,
         sineRise / 500e3, sineRise / 500e3},
        {"ch1=sine,5M,3Vpp", 3, 10, 6, 0, 3, 5e6, 3, 1.5, -1.5, 0, 3 * sineRms, none, none, none},
        // Clipped: the timing holds, the levels are the screen's.
        {"ch1=sine,1k,12Vpp", 14, 10, 6, SDU_MEASURE_CLIPPED_LOW | SDU_MEASURE_CLIPPED_HIGH, 12,
         1e3, none, none, none, 0, none, 50, none, none},
        {"ch1=dc,offset=0.5", 14, 10, 6, SDU_MEASURE_FLAT | kTimingFlags, 1, none, 0, 0.5, 0.5, 0.5,
         0.5, none, none, none},
        // Gaussian, 1/6 of 2 Vpp rms.
        {"ch1=noise,2Vpp", 14, 10, 6, SDU_MEASURE_IRREGULAR | kTimingFlags, 2, none, none, none,
         none, 0, 1 / 3.0, none, none, none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.description);
        configure(c.description);
        Scope scope;
        scope.acq.TimeBase = c.timeBase;
        scope.acq.RecordLength = c.recordLength;
        scope.voltage[0] = c.voltage;
        scope.offsets.Ch1TriggerLevel = sduTriggerLevel(0, c.voltage, scope.offsets.Ch1Position);
        scope.apply();
        const SduWaveformMeasures m = measureScreen(scope);
        EXPECT_EQ(m.Flags, c.flags);
        expectTime("frequency", m.Frequency, c.frequency);
        expectTime("period", m.Period, 1 / c.frequency);
        expectLevel("amplitude", m.Amplitude, c.amplitude, c.span);
        expectLevel("peak to peak", m.PeakToPeak, c.amplitude, c.span);
        expectLevel("top", m.Top, c.top, c.span);
        expectLevel("base", m.Base, c.base, c.span);
        expectLevel("rms", m.Rms, c.rms, c.span);
        if (c.flags & SDU_MEASURE_NO_PERIOD) {
            expectLevel("mean", m.Mean, c.mean, c.span);
        } else {
            expectLevel("cycle mean", m.CycleMean, c.mean, c.span);
            expectLevel("cycle rms", m.CycleRms, c.rms, c.span);
        }
        expectTime("duty", m.DutyCycle, c.duty);
        expectTime("positive width", m.PositiveWidth, c.duty / 100 / c.frequency);
        expectTime("negative width", m.NegativeWidth, (1 - c.duty / 100) / c.frequency);
        expectTime("rise", m.RiseTime, c.rise);
        expectTime("fall", m.FallTime, c.fall);
    }
}

// A sawtooth of 4.4 periods with the trigger at 30 %: the part periods at
// the screen's ends pull the mean of every entry 22 mV down; the mean of the
// whole periods stays at 0 V.
TEST_F(MeasureSignals, TheCycleMeanTakesWholePeriods) {
    configure("ch1=sawtooth,1.1k,2Vpp");
    Scope scope;
    scope.acq.TimeBase = 15;
    scope.acq.TriggerPosition = 30;
    scope.voltage[0] = 5; // 0.5 V/div: 15.6 mV a code
    scope.offsets.Ch1TriggerLevel = sduTriggerLevel(0, 5, scope.offsets.Ch1Position);
    scope.apply();
    const SduWaveformMeasures m = measureScreen(scope);
    EXPECT_EQ(m.Periods, 3u);
    EXPECT_NEAR(m.Mean, -0.022, 0.004);
    EXPECT_NEAR(m.CycleMean, 0, 0.004);
}

// Autoset picks a time base that shows about two periods; the measure reads
// the frequency at each (applied as a program applies it).
TEST_F(MeasureSignals, AutosetsChoiceReadsItsFrequency) {
    for (const double frequency : {100.0, 500.0, 2e3, 50e3}) {
        SCOPED_TRACE(frequency);
        configure("ch1=sine," + std::to_string(frequency) + ",3Vpp ch2=off");
        Scope scope;
        AutosetSettings choice{0, 0, 0, 0, 0, 0, 0, 1, 0};
        ASSERT_EQ(sdAutoset(kDevice, &scope.acq, &choice, &scope.trigger, &scope.offsets, 0), 1);
        scope.voltage[0] = choice.Ch1Voltage;
        scope.acq.TriggerSource = 0;
        scope.acq.TimeBase = sduAutosetTimeBase(&choice, 0);
        scope.acq.TriggerPosition = 50;
        scope.apply();
        const SduWaveformMeasures m = measureScreen(scope);
        EXPECT_EQ(m.Flags, 0u) << "time base " << scope.acq.TimeBase;
        EXPECT_NEAR(m.Frequency, frequency, frequency * 0.01) << "time base " << scope.acq.TimeBase;
    }
}

} // namespace
