// The shipped library on a simulated instrument that goes wrong: one that is
// not there at all, one that vanishes in the middle of autoset or of a roll,
// one that never triggers while alternate mode switches channels. The library
// carries on, and what it leaves in the application's records is consistent.
#include "scope.hpp"

#include <algorithm>
#include <cstring>

namespace {

using namespace simtest;

class ReliabilitySim : public Simulated {};

bool allSampleCodes(const uint16_t *codes, size_t n) {
    return std::all_of(codes, codes + n, [](uint16_t v) { return v <= 255; });
}

// Nothing answers: the forwarding exports report the driver's 0, the level
// table is left alone, polls never read, and autoset finds no signal.
TEST_F(ReliabilitySim, AnAbsentDeviceAnswersNothingAndAutosetFindsNoSignal) {
    ASSERT_EQ(simSetDeviceCount(0), 1);
    Scope scope;
    EXPECT_EQ(sdSearchDevice(kDevice), 0);
    EXPECT_EQ(sdInitLevelRange(kDevice), 0);
    std::vector<uint16_t> levels(32, 0x5A5A);
    EXPECT_EQ(sdGetChannelLevel(kDevice, levels.data(), 32), 0);
    EXPECT_EQ(levels, std::vector<uint16_t>(32, 0x5A5A));
    scope.acq.TimeBase = 8;
    scope.apply();
    EXPECT_EQ(scope.pollForRecord(50), -1);

    AutosetSettings settings{0, 0, 0, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(sdAutoset(kDevice, &scope.acq, &settings, &scope.trigger, &scope.offsets, 0), 1);
    const AutosetSettings noSignal{0, 6, 6, 12, 8, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&settings, &noSignal, sizeof settings), 0);
}

// The device goes after a few of autoset's trials; the later trials read
// nothing new. The choice stays within the codes and settings autoset uses.
TEST_F(ReliabilitySim, ADeviceVanishingDuringAutosetLeavesAConsistentChoice) {
    for (uint32_t reads : {1u, 10u}) {
        SCOPED_TRACE(testing::Message() << "vanishes after " << reads << " reads");
        simReset();
        simSetInstant(1);
        setSignals(signal(SIM_WAVE_SINE, 1500, 3), signal(SIM_WAVE_SQUARE, 400, 0.4));
        ASSERT_EQ(simVanishAfterReads(kDevice, reads), 1);
        Scope scope;
        const uint16_t recordLength = scope.acq.RecordLength;
        AutosetSettings s{0, 0, 0, 0, 0, 0, 0, 1, 1};
        EXPECT_EQ(sdAutoset(kDevice, &scope.acq, &s, &scope.trigger, &scope.offsets, 0), 1);
        EXPECT_EQ(sdSearchDevice(kDevice), 0);
        for (int c = 0; c < 2; ++c) {
            const uint16_t voltage = c == 0 ? s.Ch1Voltage : s.Ch2Voltage;
            const uint16_t timeBase = c == 0 ? s.Ch1TimeBase : s.Ch2TimeBase;
            const uint16_t enabled = c == 0 ? s.Ch1Enabled : s.Ch2Enabled;
            EXPECT_LE(voltage, 8);
            EXPECT_LE(timeBase, 24);
            EXPECT_TRUE(enabled == 1 || (enabled == 0 && voltage == 6 && timeBase == 12));
        }
        EXPECT_LE(scope.acq.TimeBase, 19);
        EXPECT_LE(scope.acq.TriggerSource, 1);
        EXPECT_EQ(scope.acq.RecordLength, recordLength);
        const OffsetSettings finalOffsets{64, 192, 64, 192, 128};
        EXPECT_EQ(std::memcmp(&scope.offsets, &finalOffsets, sizeof finalOffsets), 0);
    }
}

// A roll whose device vanishes after a hundred steps: the steps go on, each
// appending the last code the buffers hold, until it is plugged back in and
// live samples scroll in again.
TEST_F(ReliabilitySim, ARollGoesOnWhileTheDeviceIsGoneAndResumesWhenItIsBack) {
    setSignals(signal(SIM_WAVE_SINE, 100, 4), signal(SIM_WAVE_TRIANGLE, 70, 3));
    Scope scope;
    scope.acq.TimeBase = 19;
    scope.apply();
    ASSERT_EQ(simVanishAfterReads(kDevice, 100), 1);
    std::vector<uint16_t> roll[2] = {std::vector<uint16_t>(501), std::vector<uint16_t>(501)};
    RollTiming timing{0, 0.01, 0, 0};
    auto step = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            timing.CurrentTime += 0.01 * 0.02 * 1.001;
            ASSERT_EQ(sdGetScrollData(kDevice, &scope.acq, &scope.offsets, &timing, 0, 0,
                                      scope.ch[0].data(), scope.ch[1].data(), roll[0].data(),
                                      roll[1].data(), 0, 0, 0),
                      1);
        }
    };
    step(1 + 100);
    const uint16_t last[2] = {roll[0][500], roll[1][500]};
    step(300);
    for (int c = 0; c < 2; ++c) {
        EXPECT_TRUE(allSampleCodes(roll[c].data(), 501));
        EXPECT_TRUE(std::all_of(roll[c].begin() + 200, roll[c].end(),
                                [&](uint16_t v) { return v == last[c]; }))
            << "channel " << c + 1;
    }
    ASSERT_EQ(simSetPresent(kDevice, 1), 1);
    step(200);
    const auto [lo, hi] = std::minmax_element(roll[0].begin() + 301, roll[0].end());
    EXPECT_GT(*hi - *lo, 64) << "live samples again";
    EXPECT_TRUE(allSampleCodes(roll[0].data(), 501));
}

// A frequency near the largest double is accepted, but once the clock passes
// a second its phase overflows to NaN, which must not reach an integer
// conversion (undefined behaviour; 0 on x86). Such samples read 0 V.
TEST_F(ReliabilitySim, ASignalWhosePhaseOverflowsReadsZeroVolts) {
    setSignals(signal(SIM_WAVE_SINE, 1.7e308, 3), signal(SIM_WAVE_DC, 0, 0, 1));
    Scope scope;
    scope.acq.TimeBase = 24; // a roll step is 8 ms of the instrument's clock
    scope.apply();
    std::vector<uint16_t> roll[2] = {std::vector<uint16_t>(501), std::vector<uint16_t>(501)};
    RollTiming timing{0, 0.4, 0, 0};
    for (int i = 0; i < 300; ++i) {
        timing.CurrentTime += 0.4 * 0.02 * 1.001;
        sdGetScrollData(kDevice, &scope.acq, &scope.offsets, &timing, 0, 0, scope.ch[0].data(),
                        scope.ch[1].data(), roll[0].data(), roll[1].data(), 0, 0, 0);
    }
    const auto zeroVolts = static_cast<uint16_t>(scope.codeOfVolts(0, 0));
    EXPECT_TRUE(std::all_of(roll[0].begin() + 400, roll[0].end(),
                            [&](uint16_t v) { return v == zeroVolts; }));
    EXPECT_EQ(roll[1][500], static_cast<uint16_t>(scope.codeOfVolts(1, 1)));
}

// Alternate mode in auto sweep on a device whose level never fires: every
// record comes from a forced trigger, and the reads still alternate between
// the channels with the settings that go with each.
TEST_F(ReliabilitySim, ANeverTriggeringDeviceStillAlternatesThroughForcedTriggers) {
    ASSERT_EQ(simSetNoTrigger(kDevice, 1), 1);
    Scope scope;
    scope.acq = {0, 2, 8, 50, 10, 1}; // auto limit 5, no pre-trigger wait
    scope.apply();
    int previous = -1;
    for (int record = 0; record < 40; ++record) {
        const int r = scope.pollForRecord(20);
        ASSERT_GE(r, 0) << "record " << record;
        if (previous >= 0) {
            ASSERT_NE(r, previous);
        }
        previous = r;
        EXPECT_EQ(scope.acq.TriggerSource, 1 - r);
        EXPECT_EQ(scope.acq.ChannelMode, r == 1 ? 0 : 3);
        EXPECT_TRUE(allSampleCodes(scope.ch[0].data(), 10240));
        EXPECT_EQ(scope.ch[0][0], scope.ch[0][1]);
    }
}

} // namespace
