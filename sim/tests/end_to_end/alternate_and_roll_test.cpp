// Alternate trigger mode and roll mode through the shipped library.
#include "scope.hpp"

#include <algorithm>
#include <cmath>

namespace {

using namespace simtest;

class Alternate : public Simulated {};

// Each record is triggered on the source the poll before it switched to; the
// result of the reading poll names that source. The first record of a run
// was started before any switch, so it is left out.
TEST_F(Alternate, EachRecordIsTriggeredOnTheChannelItsResultNames) {
    for (uint16_t timeBase : {12, 8}) {
        SCOPED_TRACE(testing::Message() << "time base " << timeBase);
        simReset();
        simSetInstant(1);
        Scope scope;
        scope.acq = {0, 2, timeBase, 50, 10, 1};
        scope.offsets = {128, 128, 95, 175, 128};
        scope.apply();
        SimStatus status{};
        simGetStatus(kDevice, &status);
        const double frequency = 1 / (3000 * status.sampleInterval);
        // Different frequencies, so that a record triggered on one channel
        // does not cross the other channel's level at the trigger index.
        setSignals(signal(SIM_WAVE_SINE, frequency, 4), signal(SIM_WAVE_SINE, frequency * 0.37, 4));
        scope.apply();
        ASSERT_GE(scope.pollForRecord(5), 0);
        int previous = -1;
        for (int record = 0; record < 4; ++record) {
            const int r = scope.pollForRecord(5);
            ASSERT_GE(r, 0);
            ASSERT_NE(r, previous);
            previous = r;
            expectCrossing(scope.ch[r], 10240, rawTriggerIndex(scope.acq), scope.levelCode(r), 0);
            EXPECT_EQ(scope.acq.TriggerSource, 1 - r);
        }
    }
}

class Roll : public Simulated {};

struct RollRun {
    std::vector<uint16_t> roll[2] = {std::vector<uint16_t>(501), std::vector<uint16_t>(501)};
};

// Steps the roll `steps` times on the application's clock, one pace and a
// little more per call.
RollRun roll(Scope &scope, int steps, uint8_t ch1InGND, double divisionTime) {
    RollRun run;
    RollTiming timing{0, divisionTime, 0, 0};
    sdGetScrollData(kDevice, &scope.acq, &scope.offsets, &timing, 0, 0, scope.ch[0].data(),
                    scope.ch[1].data(), run.roll[0].data(), run.roll[1].data(), 0, ch1InGND, 0);
    for (int i = 0; i < steps; ++i) {
        timing.CurrentTime += divisionTime * 0.02 * 1.001;
        sdGetScrollData(kDevice, &scope.acq, &scope.offsets, &timing, 0, 0, scope.ch[0].data(),
                        scope.ch[1].data(), run.roll[0].data(), run.roll[1].data(), 0, ch1InGND, 0);
    }
    return run;
}

TEST_F(Roll, TheRollRecordShowsTheSignalOverTenDivisions) {
    // 10 ms per division: 100 ms across the roll record, ten periods of 100 Hz.
    setSignals(signal(SIM_WAVE_SINE, 100, 4), signal(SIM_WAVE_DC, 0, 0, -1.5));
    Scope scope;
    scope.acq.TimeBase = 19;
    scope.voltage[1] = 5;
    scope.apply();
    const RollRun run = roll(scope, 600, 0, 0.01);
    const auto [lo, hi] = std::minmax_element(run.roll[0].begin(), run.roll[0].end());
    EXPECT_NEAR(*lo, scope.codeOfVolts(0, -2), 1);
    EXPECT_NEAR(*hi, scope.codeOfVolts(0, 2), 1);
    EXPECT_NEAR(meanPeriod(run.roll[0].data(), 0, 501), 50, 1);
    EXPECT_EQ(run.roll[1],
              std::vector<uint16_t>(501, static_cast<uint16_t>(scope.codeOfVolts(1, -1.5))));
}

// In instant mode each read of the live input is one roll step (a fiftieth
// of a division) later, so a roll driven by an application's clock takes a
// step per pace and its samples lie a pace apart: over two seconds, 10000
// steps at 10 ms per division, and a 50 Hz sine repeats every 100 steps
// (slower time bases run until the roll record is full). In real time the
// same holds wherever a read is quicker than a step (DSOVESKUSB_sim.h).
TEST_F(Roll, OverTwoSecondsARollStepsAtItsPaceAndItsSamplesLieAPaceApart) {
    struct Case {
        uint16_t timeBase;
        double secondsPerDivision;
    } cases[] = {{19, 0.01}, {20, 0.02}, {21, 0.04}, {22, 0.1}, {23, 0.2}, {24, 0.4}};
    constexpr int kCallsPerStep = 4; // the application polls four times a pace
    constexpr double kPeriodSteps = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "time base " << c.timeBase);
        simReset();
        simSetInstant(1);
        const double pace = c.secondsPerDivision * 0.02;
        setSignals(signal(SIM_WAVE_SINE, 1 / (kPeriodSteps * pace), 4), signal(SIM_WAVE_DC, 0, 0));
        Scope scope;
        scope.acq.TimeBase = c.timeBase;
        scope.apply();
        RollRun run;
        RollTiming timing{0, c.secondsPerDivision, 0, 0};
        const auto call = [&](double now) {
            timing.CurrentTime = now;
            sdGetScrollData(kDevice, &scope.acq, &scope.offsets, &timing, 0, 0, scope.ch[0].data(),
                            scope.ch[1].data(), run.roll[0].data(), run.roll[1].data(), 0, 0, 0);
        };
        call(0);
        const long paces = std::max(std::lround(2 / pace), 600L);
        const long calls = paces * kCallsPerStep;
        SimStatus first{}, last{};
        for (long i = 1; i <= calls; ++i) {
            call(i * (pace / kCallsPerStep));
            if (first.reads == 0) simGetStatus(kDevice, &first);
        }
        simGetStatus(kDevice, &last);
        const double steps = last.reads - first.reads + 1;
        EXPECT_NEAR(steps, paces, 1);
        // The first read took the capture that apply() started; the rest
        // each moved the instrument's clock on by one pace.
        EXPECT_NEAR(last.clock - first.clock, (steps - 1) * pace, 1e-9 * paces * pace);
        EXPECT_NEAR(meanPeriod(run.roll[0].data(), 0, 501), kPeriodSteps, 0.5);
    }
}

TEST_F(Roll, AGroundedChannelRollsAtItsGroundCode) {
    Scope scope;
    scope.acq.TimeBase = 19;
    scope.offsets.Ch1Position = 64;
    scope.apply();
    const RollRun run = roll(scope, 501, 1, 0.01);
    EXPECT_EQ(run.roll[0], std::vector<uint16_t>(501, 192));
}

} // namespace
