// Full captures through sdGetData in each sweep mode: the trigger sample
// where the settings put it, the levels the signal has, the time scale the
// expansion and the screen expect.
#include "scope.hpp"

namespace {

using namespace simtest;

class Sweep : public Simulated {};

struct SweepCase {
    const char *name;
    uint16_t sweep, timeBase, position, recordLength, slope, source, variant;
};

TEST_F(Sweep, ACaptureHasItsTriggerAndLevelsWhereTheSettingsPutThem) {
    const SweepCase cases[] = {
        {"auto, 10K", 0, 16, 50, 10, 0, 0, 0},
        {"normal, 32K, falling", 1, 16, 25, 1, 1, 0, 0},
        {"single, channel 2", 2, 13, 75, 10, 0, 1, 0},
        {"auto, 32K, at 100%", 0, 14, 100, 0, 0, 0, 0},
        {"normal, fast time base", 1, 9, 50, 10, 0, 0, 0},
        {"auto, alternative entries", 0, 12, 10, 10, 1, 1, 1},
    };
    for (const SweepCase &c : cases) {
        SCOPED_TRACE(c.name);
        simReset();
        simSetInstant(1);
        simSetVariant(kDevice, c.variant);
        Scope scope;
        scope.acq = {c.source, 2, c.timeBase, c.position, c.recordLength, 0};
        scope.trigger.TriggerSweep = c.sweep;
        scope.trigger.TriggerSlope = c.slope;
        scope.voltage[1] = 5;
        scope.offsets = {100, 160, 95, 155, 128};
        // Channel 1 sine, 4 Vpp at 1 V/div around code 156, level code 160;
        // channel 2 triangle, 2 Vpp at 0.5 V/div around 96, level code 100. A period spans 2500
        // samples.
        scope.apply();
        SimStatus status{};
        simGetStatus(kDevice, &status);
        const double frequency = 1 / (2500 * status.sampleInterval);
        setSignals(signal(SIM_WAVE_SINE, frequency, 4, 0, 0.01),
                   signal(SIM_WAVE_TRIANGLE, frequency, 2));
        scope.apply();

        ASSERT_GE(scope.pollForRecord(400), 0);
        const uint32_t n = scope.entries();
        expectCrossing(scope.ch[c.source], n, rawTriggerIndex(scope.acq), scope.levelCode(c.source),
                       c.slope);
        const auto [lo1, hi1] =
            std::minmax_element(scope.ch[0].begin() + 1, scope.ch[0].begin() + n);
        EXPECT_NEAR(*lo1, scope.codeOfVolts(0, -2), 3);
        EXPECT_NEAR(*hi1, scope.codeOfVolts(0, 2), 3);
        const auto [lo2, hi2] =
            std::minmax_element(scope.ch[1].begin() + 1, scope.ch[1].begin() + n);
        EXPECT_NEAR(*lo2, scope.codeOfVolts(1, -1), 1);
        EXPECT_NEAR(*hi2, scope.codeOfVolts(1, 1), 1);
        EXPECT_NEAR(meanPeriod(scope.ch[1].data(), 1, n), 2500, 3);
    }
}

// At the fast time bases the expanded record puts the trigger where a 10K
// record has it (step and linear kernels) and ten divisions in 10000 entries.
TEST_F(Sweep, TheExpandedRecordOfAFastTimeBaseSpansTenDivisions) {
    struct Case {
        uint16_t timeBase, channelMode, position, kernel;
        double ratio, periodsPerScreen, secondsPerDivision;
    } cases[] = {{8, 2, 50, 2, 6.7, 4, 2e-6},   {5, 2, 20, 2, 67, 4, 2e-7},
                 {10, 0, 80, 2, 1.33, 4, 1e-5}, {3, 2, 50, 2, 332, 4, 4e-8},
                 {1, 0, 30, 2, 666, 2.5, 1e-8}, {0, 2, 50, 0, 3320, 0.25, 4e-9}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "time base " << c.timeBase);
        simReset();
        simSetInstant(1);
        const double frequency = c.periodsPerScreen / (10 * c.secondsPerDivision);
        setSignals(signal(SIM_WAVE_SINE, frequency, 4), signal(SIM_WAVE_SINE, frequency, 4));
        Scope scope;
        scope.acq = {0, c.channelMode, c.timeBase, c.position, 10, 0};
        scope.apply();
        ASSERT_GE(scope.pollForRecord(20), 0);
        std::vector<uint16_t> expanded(32768);
        EXPECT_EQ(sdChannelDataBuffer(&scope.acq, c.kernel, expanded.data(), scope.ch[0].data()),
                  c.timeBase);
        const size_t length = c.timeBase <= 4 ? 32768 : 10240;
        // The step kernel holds each raw sample for a ratio of entries.
        const size_t reach = c.kernel == 0 ? static_cast<size_t>(c.ratio) + 50 : 100;
        expectCrossing(expanded, length, rawTriggerIndex(scope.acq), scope.levelCode(0), 0, reach);
        if (c.periodsPerScreen >= 2) {
            EXPECT_NEAR(meanPeriod(expanded.data(), 1, 10000), 10000 / c.periodsPerScreen, 25);
        }
    }
}

TEST_F(Sweep, SingleSweepStopsAfterOneRecordUntilArmed) {
    Scope scope;
    scope.trigger.TriggerSweep = 2;
    scope.acq.TimeBase = 12;
    scope.apply();
    ASSERT_GE(scope.pollForRecord(5), 0);
    EXPECT_EQ(scope.pollForRecord(50), -1);
    EXPECT_GE(scope.pollForRecord(5, 1), 0);
}

TEST_F(Sweep, WithoutATriggerAutoSweepForcesAndNormalSweepWaits) {
    simSetNoTrigger(kDevice, 1);
    Scope scope;
    scope.acq.TimeBase = 12;
    scope.trigger.TriggerSweep = 1;
    scope.apply();
    EXPECT_EQ(scope.pollForRecord(100), -1);
    scope.trigger.TriggerSweep = 0;
    EXPECT_GE(scope.pollForRecord(100), 0);
}

TEST_F(Sweep, AVanishedDeviceIsNoLongerFound) {
    simVanishAfterReads(kDevice, 1);
    Scope scope;
    scope.acq.TimeBase = 12;
    EXPECT_EQ(sdSearchDevice(kDevice), 1);
    scope.apply();
    ASSERT_GE(scope.pollForRecord(5), 0);
    EXPECT_EQ(sdSearchDevice(kDevice), 0);
    EXPECT_EQ(scope.pollForRecord(50), -1);
}

} // namespace
