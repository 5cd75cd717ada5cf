// Roll mode through sdGetScrollData and the test driver: the clock, the pace,
// the step's driver calls and the shift of the roll records.
#include "fake.hpp"

#include "DSOVESKUSB_driver.h"
#include "SDKVESKDLL.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using fake::Step;
using fake::steps;

constexpr uint32_t kDev = 0x0BADF00D;

// sdGetScrollData with 32-bit flag parameters. On 32-bit Windows each
// argument takes a 4-byte stack slot and the export reads a one-byte flag from
// the low 8 bits of its slot, so this type passes exactly the full slot value
// an application may leave there. Natively (x86-64) the flags travel in
// 8-byte stack slots as well, and the export reads only their low byte, so the
// same cast shows the same rule. The call goes through the ABI, not through a
// C++ conversion that would drop the high bits before the library sees them.
using ScrollDataWideFlags = uint16_t(SDK_CALL *)(uint32_t, AcquisitionSettings *, OffsetSettings *,
                                                 RollTiming *, uint32_t, uint32_t, uint16_t *,
                                                 uint16_t *, uint16_t *, uint16_t *, uint32_t,
                                                 uint32_t, uint32_t);
const auto scrollDataWideFlags =
    reinterpret_cast<ScrollDataWideFlags>(reinterpret_cast<void (*)()>(&sdGetScrollData));

uint64_t bitsOf(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

class RollMode : public fake::DriverTest {
  protected:
    void SetUp() override {
        fakeDriverReset();
        for (uint16_t k = 0; k < SDK_ROLL_LENGTH; ++k) {
            roll1[k] = static_cast<uint16_t>(1000 + k);
            roll2[k] = static_cast<uint16_t>(2000 + k);
        }
    }

    uint16_t scroll(uint32_t ch1InGND = 0, uint32_t ch2InGND = 0) {
        return scrollDataWideFlags(kDev, &acq, &offsets, &timing, 0xAAAAAAAA, 0xBBBBBBBB,
                                   ch1.data(), ch2.data(), roll1.data(), roll2.data(), 0xCCCCCCCC,
                                   ch1InGND, ch2InGND);
    }

    size_t reads() const {
        size_t n = 0;
        for (const FakeCall &call : fake::calls())
            n += call.entry == DRV_READ_DATA;
        return n;
    }

    AcquisitionSettings acq{0, 2, 20, 50, 10, 0};
    OffsetSettings offsets{100, 200, 3, 4, 5};
    RollTiming timing{10.03, 1.0, 10.0, 1.0}; // pace 0.02: one step due
    std::vector<uint16_t> ch1 = std::vector<uint16_t>(SDK_RECORD_32K);
    std::vector<uint16_t> ch2 = std::vector<uint16_t>(SDK_RECORD_32K);
    std::vector<uint16_t> roll1 = std::vector<uint16_t>(SDK_ROLL_LENGTH);
    std::vector<uint16_t> roll2 = std::vector<uint16_t>(SDK_ROLL_LENGTH);
};

TEST_F(RollMode, AnyStartedButExactlyOneRestartsTheClock) {
    const double cases[] = {0.0,
                            -0.0,
                            1.0000001,
                            std::nextafter(1.0, 0.0),
                            -1.0,
                            std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()};
    const std::vector<uint16_t> roll1Before = roll1;
    for (double started : cases) {
        SCOPED_TRACE(started);
        fakeDriverReset();
        timing = {42.5, 1.0, 3.0, started};
        EXPECT_EQ(scroll(), 1);
        EXPECT_EQ(bitsOf(timing.LastStepTime), bitsOf(42.5));
        EXPECT_EQ(bitsOf(timing.Started), bitsOf(1.0));
        EXPECT_EQ(timing.CurrentTime, 42.5);
        EXPECT_EQ(timing.DivisionTime, 1.0);
        EXPECT_EQ(fakeDriverCallCount(), 0u);
        EXPECT_EQ(roll1, roll1Before);
    }
}

TEST_F(RollMode, StepsOnlyWhenMoreThanOnePaceHasPassed) {
    const double due = 1.0 * 0.02 + 10.0;
    struct Case {
        double currentTime;
        bool step;
    } cases[] = {{10.01, false},
                 {due, false},
                 {std::nextafter(due, 100.0), true},
                 {10.03, true},
                 {1000.0, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.currentTime);
        fakeDriverReset();
        timing = {c.currentTime, 1.0, 10.0, 1.0};
        EXPECT_EQ(scroll(), 1);
        EXPECT_EQ(reads(), c.step ? 1u : 0u);
        EXPECT_EQ(bitsOf(timing.LastStepTime), bitsOf(c.step ? due : 10.0));
        EXPECT_EQ(bitsOf(timing.Started), bitsOf(1.0));
    }
}

TEST_F(RollMode, ABehindClockCatchesUpOneStepPerCall) {
    timing = {0.101, 1.0, 0.0, 1.0}; // five paces and a little
    double expected = 0.0;
    for (int step = 1; step <= 5; ++step) {
        SCOPED_TRACE(step);
        fakeDriverReset();
        scroll();
        expected = 1.0 * 0.02 + expected;
        EXPECT_EQ(reads(), 1u);
        EXPECT_EQ(bitsOf(timing.LastStepTime), bitsOf(expected));
    }
    fakeDriverReset();
    scroll();
    EXPECT_EQ(fakeDriverCallCount(), 0u);
    EXPECT_EQ(bitsOf(timing.LastStepTime), bitsOf(expected));
}

// A step reads whatever the capture state says, forces the next trigger and
// never starts a capture, enables the trigger or sleeps.
TEST_F(RollMode, AStepReadsThenForcesATrigger) {
    fakeDriverSetResult(DRV_GET_CAPTURE_STATE, 0);
    fakeDriverSetCaptureWord(0xFEEDFACE);
    fakeDriverSetReadParams(0x000100FF, 0x1FF);
    EXPECT_EQ(scroll(), 1);
    EXPECT_EQ(steps(), (std::vector<Step>{{DRV_GET_READ_PARAMS, {}},
                                          {DRV_GET_CAPTURE_STATE, {}},
                                          {DRV_READ_DATA, {0xFEEDFACE, 0, 0x1FF}},
                                          {DRV_QUERY_VARIANT, {}},
                                          {DRV_FORCE_TRIGGER, {}}}));
    const auto log = fake::calls();
    for (const FakeCall &call : log)
        EXPECT_EQ(call.dev, kDev);
    EXPECT_EQ(log[2].pointers[0], ch1.data());
    EXPECT_EQ(log[2].pointers[1], ch2.data());
    EXPECT_EQ(log[2].acq.RecordLength, 0);
    EXPECT_EQ(acq.RecordLength, 10);
}

// Entry 0 of each clamped record moves in at index 500; the oldest entry goes.
TEST_F(RollMode, AStepShiftsBothRollRecords) {
    fake::setRecord(1, {300, 77, 400});
    fake::setRecord(2, {5, 0x8000, 6});
    scroll();
    EXPECT_EQ(ch1[0], 77);
    EXPECT_EQ(ch2[0], 0);
    for (uint16_t k = 0; k < SDK_ROLL_LENGTH - 1; ++k) {
        ASSERT_EQ(roll1[k], 1001 + k) << k;
        ASSERT_EQ(roll2[k], 2001 + k) << k;
    }
    EXPECT_EQ(roll1[500], 77);
    EXPECT_EQ(roll2[500], 0);
}

// A grounded channel shows 256 - its position (16-bit); only the low byte of
// each flag counts, and each flag belongs to its own channel.
TEST_F(RollMode, GroundedChannelsShowTheirGroundCode) {
    struct Case {
        const char *name;
        uint32_t ch1Flag, ch2Flag;
        uint16_t ch1Position, ch2Position;
        uint16_t ch1Newest, ch2Newest;
    } cases[] = {
        {"channel 1 grounded", 1, 0, 128, 200, 128, 99},
        {"channel 2 grounded", 0, 1, 128, 200, 77, 56},
        {"both grounded at position 0", 1, 0xFF, 0, 0, 256, 256},
        {"0x100 counts as zero", 0x100, 0xFFFFFF00, 128, 200, 77, 99},
        {"0x1FF counts as set", 0x1FF, 0, 128, 200, 128, 99},
        {"position above 256 wraps", 0x80, 0x80, 300, 0xFFFF, 0xFFD4, 257},
        {"neither grounded", 0, 0, 128, 200, 77, 99},
    };
    fake::setRecord(1, {0, 77});
    fake::setRecord(2, {0, 99});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        offsets.Ch1Position = c.ch1Position;
        offsets.Ch2Position = c.ch2Position;
        timing = {10.03, 1.0, 10.0, 1.0};
        scroll(c.ch1Flag, c.ch2Flag);
        EXPECT_EQ(roll1[500], c.ch1Newest);
        EXPECT_EQ(roll2[500], c.ch2Newest);
    }
}

} // namespace
