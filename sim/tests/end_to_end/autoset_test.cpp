// Autoset on known signals picks what the physics says: the first range,
// walking down from the widest, at which the signal spans more than two
// divisions (64 codes), and a time base at which a period spans 2000 to 5000
// entries of the expanded record.
#include "scope.hpp"

namespace {

using namespace simtest;

constexpr double kVoltsPerDivision[] = {0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5};
constexpr double kSecondsPerDivision[] = {4e-9, 1e-8, 2e-8, 4e-8, 1e-7, 2e-7, 4e-7, 1e-6, 2e-6,
                                          4e-6, 1e-5, 2e-5, 4e-5, 1e-4, 2e-4, 4e-4, 1e-3, 2e-3,
                                          4e-3, 1e-2, 2e-2, 4e-2, 0.1,  0.2,  0.4};

uint16_t rangeSpanningTwoDivisions(double vpp) {
    int code = 8;
    while (code > 0 && vpp * 32 / kVoltsPerDivision[code] <= 64)
        --code;
    return static_cast<uint16_t>(code);
}

// Expanded entries per period at a time base: ten divisions are 10000 entries.
double entriesPerPeriod(double frequency, uint16_t timeBase) {
    return 1 / (frequency * kSecondsPerDivision[timeBase] / 1000);
}

struct Outcome {
    AutosetSettings settings;
    AcquisitionSettings acq;
};

Outcome autoset(uint16_t ch1Enabled, uint16_t ch2Enabled) {
    Scope scope;
    AutosetSettings settings{0, 0, 0, 0, 0, 0, 0, ch1Enabled, ch2Enabled};
    EXPECT_EQ(sdAutoset(kDevice, &scope.acq, &settings, &scope.trigger, &scope.offsets, 0), 1);
    return {settings, scope.acq};
}

class Autoset : public Simulated {};

TEST_F(Autoset, PicksTheRangeAtWhichTheSignalSpansTwoDivisions) {
    struct Case {
        double vpp1, vpp2;
    } cases[] = {{3, 0.03}, {0.3, 8}, {20, 1.5}, {0.12, 0.75}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.vpp1 << " Vpp and " << c.vpp2 << " Vpp");
        simReset();
        simSetInstant(1);
        setSignals(signal(SIM_WAVE_SINE, 1500, c.vpp1, 0, 0.001),
                   signal(SIM_WAVE_SINE, 1500, c.vpp2));
        const Outcome o = autoset(1, 1);
        EXPECT_EQ(o.settings.Ch1Voltage, rangeSpanningTwoDivisions(c.vpp1));
        EXPECT_EQ(o.settings.Ch2Voltage, rangeSpanningTwoDivisions(c.vpp2));
        EXPECT_EQ(o.settings.Ch1Enabled, 1);
        EXPECT_EQ(o.settings.Ch2Enabled, 1);
    }
}

TEST_F(Autoset, PicksATimeBaseWithAPeriodOf2000To5000Entries) {
    struct Case {
        double frequency1, frequency2;
    } cases[] = {{1500, 150}, {15000, 150000}, {150, 1500}, {300, 30000}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.frequency1 << " Hz and " << c.frequency2 << " Hz");
        simReset();
        simSetInstant(1);
        setSignals(signal(SIM_WAVE_SINE, c.frequency1, 3),
                   signal(SIM_WAVE_SQUARE, c.frequency2, 3));
        const Outcome o = autoset(1, 1);
        // The trials of a setting run at the time base one above it.
        const double d1 = entriesPerPeriod(c.frequency1, o.settings.Ch1TimeBase + 1);
        const double d2 = entriesPerPeriod(c.frequency2, o.settings.Ch2TimeBase + 1);
        EXPECT_TRUE(d1 >= 2000 && d1 <= 5000)
            << "channel 1 setting " << o.settings.Ch1TimeBase << ": " << d1;
        EXPECT_TRUE(d2 >= 2000 && d2 <= 5000)
            << "channel 2 setting " << o.settings.Ch2TimeBase << ": " << d2;
        // The last trial was channel 2's.
        EXPECT_EQ(o.acq.TriggerSource, 1);
        EXPECT_EQ(o.acq.TimeBase, o.settings.Ch2TimeBase + 1);
    }
}

TEST_F(Autoset, AChannelWithoutSignalIsReportedOff) {
    struct Case {
        const char *name;
        SimSignal ch2;
    } cases[] = {
        {"nothing connected", signal(SIM_WAVE_DC, 0, 0)},
        {"a signal of a few millivolts", signal(SIM_WAVE_SINE, 1500, 0.004)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        simReset();
        simSetInstant(1);
        setSignals(signal(SIM_WAVE_SINE, 1500, 3), c.ch2);
        const Outcome o = autoset(1, 1);
        EXPECT_EQ(o.settings.Ch2Enabled, 0);
        EXPECT_EQ(o.settings.Ch2Voltage, 6);
        EXPECT_EQ(o.settings.Ch2TimeBase, 12);
        EXPECT_EQ(o.settings.Ch1Enabled, 1);
        EXPECT_EQ(o.settings.Ch1Voltage, 6);
    }
}

} // namespace
