// The poll cycle's module words as the library holds them: the auto-poll
// count's cap and reset, and the calls that must leave both words alone.
#include "fake.hpp"

#include "DSOVESKUSB_driver.h"

#include "acquisition/acquisition.h"

#include <vector>

namespace {

using sdk::acquisition::pollState;

constexpr uint16_t kNotTriggered = 0, kNothingToDo = 1, kReady = 2;

class PollState : public fake::DriverTest {
  protected:
    void SetUp() override {
        fakeDriverReset();
        fakeDriverSetResult(DRV_GET_CAPTURE_STATE, kReady);
        acq.AlternateTrigger = 1;
        while (pollState().alternatePhase != 0)
            poll();
        acq.AlternateTrigger = 0;
        poll(); // a read clears the count
        fakeDriverReset();
    }

    uint16_t poll(uint16_t state) {
        fakeDriverSetResult(DRV_GET_CAPTURE_STATE, state);
        return poll();
    }
    uint16_t poll() {
        return sdGetData(1, 2, 3, ch1.data(), ch2.data(), &acq, &trigger, &offsets, 4, 0);
    }

    AcquisitionSettings acq{0, 2, 5, 50, 10, 0}; // L = 5
    TriggerSettings trigger{0, 0, 0, 0, 0};      // auto sweep
    OffsetSettings offsets{128, 128, 0, 0, 0};
    std::vector<uint16_t> ch1 = std::vector<uint16_t>(SDK_RECORD_32K);
    std::vector<uint16_t> ch2 = std::vector<uint16_t>(SDK_RECORD_32K);
};

TEST_F(PollState, CountStopsAtOnePastTheLimitAndAReadClearsIt) {
    for (uint16_t n = 1; n <= 5; ++n) {
        poll(kNotTriggered);
        EXPECT_EQ(pollState().autoPollCount, n);
    }
    for (int i = 0; i < 300; ++i)
        poll(kNotTriggered);
    EXPECT_EQ(pollState().autoPollCount, 6);
    acq.TimeBase = 24;
    acq.RecordLength = 32; // L = 250: the count climbs on from 6
    poll(kNotTriggered);
    EXPECT_EQ(pollState().autoPollCount, 7);
    poll(kReady);
    EXPECT_EQ(pollState().autoPollCount, 0);
}

TEST_F(PollState, NothingToDoAndRollModeLeaveBothWords) {
    for (int i = 0; i < 3; ++i)
        poll(kNotTriggered);
    acq.AlternateTrigger = 1;
    trigger.TriggerSweep = 1;
    poll(kNotTriggered); // a normal-sweep switch: phase 1, count kept
    const auto before = pollState();
    ASSERT_EQ(before.alternatePhase, 1);
    ASSERT_EQ(before.autoPollCount, 3);

    for (uint16_t sweep : {0, 1, 2, 3}) {
        trigger.TriggerSweep = sweep;
        poll(kNothingToDo);
    }
    std::vector<uint16_t> roll1(SDK_ROLL_LENGTH), roll2(SDK_ROLL_LENGTH);
    RollTiming timing{0.0, 1.0, 0.0, 0.0};
    sdGetScrollData(1, &acq, &offsets, &timing, 0, 0, ch1.data(), ch2.data(), roll1.data(),
                    roll2.data(), 0, 0, 0); // restarts the clock
    timing.CurrentTime = 1.0;
    sdGetScrollData(1, &acq, &offsets, &timing, 0, 0, ch1.data(), ch2.data(), roll1.data(),
                    roll2.data(), 0, 0, 0); // a step: reads
    ASSERT_EQ(fake::entries().back(), 1);   // forced a trigger

    EXPECT_EQ(pollState().alternatePhase, before.alternatePhase);
    EXPECT_EQ(pollState().autoPollCount, before.autoPollCount);
}

} // namespace
