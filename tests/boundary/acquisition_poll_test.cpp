// The poll cycle through sdGetData and the test driver: the driver calls and
// sleeps of each sweep mode, the auto-trigger limit, alternate trigger mode and
// the read with its clamp.
#include "fake.hpp"

#include "DSOVESKUSB_driver.h"
#include "SDKVESKDLL.h"

#include <algorithm>
#include <vector>

namespace {

using fake::Step;
using fake::steps;

constexpr uint16_t kNotTriggered = 0, kNothingToDo = 1, kReady = 2;
constexpr uint16_t kAuto = 0, kNormal = 1, kSingle = 2;

constexpr uint32_t kDev = 0x0D15C0DE;
constexpr uint16_t kCh1Voltage = 6, kCh2Voltage = 7;
constexpr uint32_t kOffsetExtra = 0x89ABCDEF;
// Guard entries past the longest record: a read must leave them alone. As a
// signed value 0xDEAD is negative, so a clamp that ran too far would zero it.
constexpr size_t kGuard = 64;
constexpr uint16_t kUntouched = 0xDEAD;

class PollCycle : public fake::DriverTest {
  protected:
    void SetUp() override {
        fakeDriverReset();
        settleModuleWords();
        fakeDriverReset();
        std::fill(ch1.begin(), ch1.end(), kUntouched);
        std::fill(ch2.begin(), ch2.end(), kUntouched);
    }

    // The module words outlive a test: a completed read clears AutoPollCount,
    // and alternate reads walk AlternatePhase back to 0.
    void settleModuleWords() {
        AcquisitionSettings alternate = acq;
        alternate.AlternateTrigger = 1;
        fakeDriverSetResult(DRV_GET_CAPTURE_STATE, kReady);
        if (poll(0, &alternate) == 1) poll(0, &alternate);
    }

    uint16_t poll(uint16_t singleArmed = 0, AcquisitionSettings *settings = nullptr) {
        return sdGetData(kDev, kCh1Voltage, kCh2Voltage, ch1.data(), ch2.data(),
                         settings ? settings : &acq, &trigger, &offsets, kOffsetExtra, singleArmed);
    }

    uint16_t pollWithState(uint16_t state, uint16_t singleArmed = 0) {
        fakeDriverSetResult(DRV_GET_CAPTURE_STATE, state);
        return poll(singleArmed);
    }

    // TimeBase 19 with the 10K record: auto limit 10, pre-trigger wait 3.5 x 100.
    AcquisitionSettings acq{1, 2, 19, 100, 10, 0};
    TriggerSettings trigger{21, 22, 23, kAuto, 25};
    OffsetSettings offsets{31, 32, 33, 34, 35};
    std::vector<uint16_t> ch1 = std::vector<uint16_t>(SDK_RECORD_32K + kGuard, kUntouched);
    std::vector<uint16_t> ch2 = std::vector<uint16_t>(SDK_RECORD_32K + kGuard, kUntouched);
};

std::vector<Step> readSteps(uint32_t captureWord, uint32_t first, uint32_t second, uint32_t sleepMs,
                            bool enable) {
    std::vector<Step> s = {{DRV_GET_READ_PARAMS, {}},
                           {DRV_READ_DATA, {captureWord, first, second}},
                           {DRV_CAPTURE_START, {}},
                           {FAKE_SLEEP, {sleepMs}}};
    if (enable) s.push_back({DRV_TRIGGER_ENABLED, {}});
    return s;
}

std::vector<Step> concat(std::vector<Step> a, const std::vector<Step> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(PollCycle, EachSweepModeMakesItsCallsInOrder) {
    const std::vector<Step> state = {{DRV_GET_CAPTURE_STATE, {}}};
    const auto read = [&](bool enable) {
        return concat(state, readSteps(0xCAFEBABE, 0x12345678, 0x9ABCDEF0, 350, enable));
    };
    struct Case {
        const char *name;
        uint16_t sweep;
        uint16_t singleArmed;
        uint16_t state;
        std::vector<Step> expected;
        uint16_t result;
    } cases[] = {
        {"auto, empty, below the limit", kAuto, 0, kNotTriggered, state, 1},
        {"normal, empty: restarts twice, then enables",
         kNormal,
         0,
         kNotTriggered,
         {{DRV_GET_CAPTURE_STATE, {}},
          {DRV_CAPTURE_START, {}},
          {DRV_CAPTURE_START, {}},
          {DRV_TRIGGER_ENABLED, {}}},
         1},
        {"single armed, empty",
         kSingle,
         1,
         kNotTriggered,
         {{DRV_GET_CAPTURE_STATE, {}}, {DRV_TRIGGER_ENABLED, {}}},
         1},
        {"single unarmed, empty", kSingle, 0, kNotTriggered, state, 1},
        {"unknown sweep 3, empty: reads", 3, 0, kNotTriggered, read(true), 0},
        {"unknown sweep 0xFFFF, empty: reads", 0xFFFF, 1, kNotTriggered, read(true), 0},
        {"auto, ready", kAuto, 0, kReady, read(true), 0},
        {"normal, ready", kNormal, 0, kReady, read(true), 0},
        {"single unarmed, ready: trigger stays off", kSingle, 0, kReady, read(false), 0},
        {"single armed, ready: trigger stays off", kSingle, 1, kReady, read(false), 0},
        {"auto, state 0xFFFF is ready", kAuto, 0, 0xFFFF, read(true), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fakeDriverReset();
        fakeDriverSetCaptureWord(0xCAFEBABE);
        fakeDriverSetReadParams(0x12345678, 0x9ABCDEF0);
        trigger.TriggerSweep = c.sweep;
        EXPECT_EQ(pollWithState(c.state, c.singleArmed), c.result);
        EXPECT_EQ(steps(), c.expected);
        for (const FakeCall &call : fake::calls()) {
            if (call.entry != FAKE_SLEEP) {
                EXPECT_EQ(call.dev, kDev);
            }
        }
    }
}

TEST_F(PollCycle, NothingToDoTouchesNothing) {
    acq.AlternateTrigger = 1;
    const AcquisitionSettings before = acq;
    for (uint16_t sweep : {kAuto, kNormal, kSingle, uint16_t{3}}) {
        SCOPED_TRACE(sweep);
        fakeDriverReset();
        trigger.TriggerSweep = sweep;
        EXPECT_EQ(pollWithState(kNothingToDo, 1), 1);
        EXPECT_EQ(steps(), (std::vector<Step>{{DRV_GET_CAPTURE_STATE, {}}}));
        EXPECT_EQ(acq.TriggerSource, before.TriggerSource);
        EXPECT_EQ(acq.ChannelMode, before.ChannelMode);
        EXPECT_EQ(std::count(ch1.begin(), ch1.end(), kUntouched), static_cast<long>(ch1.size()));
    }
    // The phase is still 0: the next alternate read switches to TriggerSource 0.
    trigger.TriggerSweep = kAuto;
    EXPECT_EQ(pollWithState(kReady), 1);
    EXPECT_EQ(acq.TriggerSource, 0);
}

// The limit L: L empty auto polls force nothing, every later one forces
// through sdForceTrigger (the driver variant first), until a read.
TEST_F(PollCycle, AutoSweepForcesPastTheLimit) {
    struct Case {
        uint16_t timeBase;
        uint16_t recordLength;
        uint16_t limit;
    } cases[] = {{5, 10, 5},   {5, 32, 10},   {0, 10, 5},    {19, 10, 10}, {19, 0, 20},
                 {22, 10, 80}, {24, 10, 150}, {24, 32, 250}, {25, 10, 5},  {0xFFFF, 1, 10}};
    const std::vector<Step> forced = {
        {DRV_GET_CAPTURE_STATE, {}}, {DRV_QUERY_VARIANT, {}}, {DRV_FORCE_TRIGGER, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "time base " << c.timeBase << " length " << c.recordLength);
        acq.TimeBase = c.timeBase;
        acq.RecordLength = c.recordLength;
        pollWithState(kReady); // clears the count
        fakeDriverReset();
        fakeDriverSetResult(DRV_GET_CAPTURE_STATE, kNotTriggered);
        for (int i = 0; i < c.limit; ++i)
            ASSERT_EQ(poll(), 1);
        EXPECT_EQ(fake::entries(), std::vector<uint16_t>(c.limit, DRV_GET_CAPTURE_STATE));
        for (int extra = 0; extra < 2; ++extra) {
            fakeDriverReset();
            EXPECT_EQ(pollWithState(kNotTriggered), 1);
            EXPECT_EQ(steps(), forced);
        }
    }
}

// The count moves only on empty auto polls and a completed read, and is
// capped at L + 1, not reset, when it passes L.
TEST_F(PollCycle, AutoPollCountLifecycle) {
    const auto forces = [&] {
        fakeDriverReset();
        trigger.TriggerSweep = kAuto;
        pollWithState(kNotTriggered);
        return fake::entries().size() > 1;
    };
    acq.TimeBase = 5; // L = 5 with the 10K record
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(forces());
    pollWithState(kNothingToDo);
    trigger.TriggerSweep = kNormal;
    pollWithState(kNotTriggered);
    trigger.TriggerSweep = kSingle;
    pollWithState(kNotTriggered, 1);
    EXPECT_FALSE(forces()) << "poll 5";
    EXPECT_TRUE(forces()) << "poll 6";

    trigger.TriggerSweep = kSingle;
    pollWithState(kReady); // any sweep's read clears the count
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(forces());
    EXPECT_TRUE(forces());

    // A count left above a smaller limit forces on the next empty poll.
    trigger.TriggerSweep = kAuto;
    pollWithState(kReady);
    acq.TimeBase = 24;
    acq.RecordLength = 32; // L = 250
    for (int i = 0; i < 11; ++i)
        EXPECT_FALSE(forces());
    acq.TimeBase = 5;
    acq.RecordLength = 10; // L = 5
    EXPECT_TRUE(forces());
}

// Each poll that gets past the sweep handling switches the trigger channel
// first and re-sends the settings through the exports; the read then sees the
// switched record, and the result names the switch.
TEST_F(PollCycle, AlternateModeSwitchesBeforeTheRead) {
    acq = {1, 2, 8, 50, 10, 1};
    const std::vector<Step> expected = {
        {DRV_GET_CAPTURE_STATE, {}},
        {DRV_QUERY_VARIANT, {}},
        {DRV_SET_TRIGGER_AND_SAMPLE_RATE, {25}},
        {DRV_SET_FILT, {21, 22, 23}},
        {DRV_SET_OFFSET, {kCh1Voltage, kCh2Voltage, 0, kOffsetExtra}},
        {DRV_GET_READ_PARAMS, {}},
        {DRV_READ_DATA, {0, 0, 0}},
        {DRV_CAPTURE_START, {}},
        {DRV_TRIGGER_ENABLED, {}}};
    EXPECT_EQ(pollWithState(kReady), 1);
    EXPECT_EQ(steps(), expected);
    const auto log = fake::calls();
    for (size_t i : {size_t{2}, size_t{6}}) {
        SCOPED_TRACE(log[i].entry);
        ASSERT_TRUE(log[i].hasAcq);
        EXPECT_EQ(log[i].acq.TriggerSource, 0);
        EXPECT_EQ(log[i].acq.ChannelMode, 0);
        EXPECT_EQ(log[i].acq.RecordLength, 0);
    }
    EXPECT_EQ(log[4].pointers[2], &offsets);

    // The second switch, with the alternative driver variant.
    fakeDriverReset();
    fakeDriverSetResult(DRV_QUERY_VARIANT, 1);
    EXPECT_EQ(pollWithState(kReady), 0);
    const auto second = steps();
    ASSERT_GE(second.size(), 5u);
    EXPECT_EQ(second[2], (Step{DRV_SET_TRIGGER_AND_SAMPLE_RATE_ALT, {25, 23, 0, 0, 0, 2}}));
    EXPECT_EQ(second[4], (Step{DRV_SET_OFFSET, {kCh1Voltage, kCh2Voltage, 1, kOffsetExtra}}));
    EXPECT_EQ(acq.TriggerSource, 1);
    EXPECT_EQ(acq.ChannelMode, 3);
    EXPECT_EQ(acq.RecordLength, 10);
}

TEST_F(PollCycle, AlternatePairsByTimeBase) {
    struct Case {
        uint16_t timeBase;
        uint16_t firstMode;  // with TriggerSource 0
        uint16_t secondMode; // with TriggerSource 1
    } cases[] = {{8, 0, 3}, {0, 0, 3}, {10, 0, 3}, {11, 2, 2}, {12, 2, 2}, {0x8000, 2, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.timeBase);
        acq = {7, 7, c.timeBase, 0, 10, 1};
        for (int i = 0; i < 4; ++i) {
            const bool first = i % 2 == 0;
            EXPECT_EQ(pollWithState(kReady), first ? 1 : 0);
            EXPECT_EQ(acq.TriggerSource, first ? 0 : 1);
            EXPECT_EQ(acq.ChannelMode, first ? c.firstMode : c.secondMode);
        }
    }
}

TEST_F(PollCycle, AlternateSwitchOnAnEmptyNormalPoll) {
    acq.AlternateTrigger = 1;
    trigger.TriggerSweep = kNormal;
    EXPECT_EQ(pollWithState(kNotTriggered), 1);
    EXPECT_EQ(fake::entries(),
              (std::vector<uint16_t>{DRV_GET_CAPTURE_STATE, DRV_CAPTURE_START, DRV_QUERY_VARIANT,
                                     DRV_SET_TRIGGER_AND_SAMPLE_RATE, DRV_SET_FILT, DRV_SET_OFFSET,
                                     DRV_CAPTURE_START, DRV_TRIGGER_ENABLED}));
    EXPECT_EQ(acq.TriggerSource, 0);
    // Empty auto and single polls do not switch.
    for (uint16_t sweep : {kAuto, kSingle}) {
        fakeDriverReset();
        trigger.TriggerSweep = sweep;
        pollWithState(kNotTriggered, 1);
        EXPECT_EQ(acq.TriggerSource, 0);
    }
    trigger.TriggerSweep = kAuto;
    EXPECT_EQ(pollWithState(kReady), 0);
    EXPECT_EQ(acq.TriggerSource, 1);
}

// Only exactly 1 turns alternate mode on; off, a read leaves the record alone
// and returns the phase last set.
TEST_F(PollCycle, AlternatePhaseIsKeptWhileAlternateModeIsOff) {
    acq.AlternateTrigger = 1;
    EXPECT_EQ(pollWithState(kReady), 1);
    for (uint16_t off : {0, 2, 0x101, 0xFFFF}) {
        SCOPED_TRACE(off);
        acq.AlternateTrigger = off;
        acq.TriggerSource = 5;
        acq.ChannelMode = 6;
        fakeDriverReset();
        EXPECT_EQ(pollWithState(kReady), 1);
        EXPECT_EQ(acq.TriggerSource, 5);
        EXPECT_EQ(acq.ChannelMode, 6);
        const auto entries = fake::entries();
        EXPECT_EQ(std::count(entries.begin(), entries.end(), DRV_QUERY_VARIANT), 0);
    }
}

TEST_F(PollCycle, ReadValueOf255ReachesTheReadAsZero) {
    struct Case {
        uint32_t first, second;
        uint32_t expectedFirst, expectedSecond;
    } cases[] = {{255, 0x100FF, 0, 0},
                 {254, 0x1FF, 254, 0x1FF},
                 {0xFFFF00FF, 0x10FF, 0, 0x10FF},
                 {0xFF, 0xFFFFFFFF, 0, 0xFFFFFFFF}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.first << " " << c.second);
        fakeDriverReset();
        fakeDriverSetReadParams(c.first, c.second);
        pollWithState(kReady);
        EXPECT_EQ(steps()[2], (Step{DRV_READ_DATA, {0, c.expectedFirst, c.expectedSecond}}));
    }
}

// Entries 1..N-1 clamp as signed 16-bit values, entry 0 repeats entry 1, and
// nothing past N is touched, whatever the driver's result.
TEST_F(PollCycle, ReadClampsTheRecordAndLeavesTheRestAlone) {
    struct Case {
        uint16_t recordLength;
        uint16_t code;
        size_t entries;
    } cases[] = {{10, 0, SDK_RECORD_10K}, {32, 1, SDK_RECORD_32K}, {0, 1, SDK_RECORD_32K}};
    struct Value {
        uint16_t raw, code;
    } const values[] = {{300, 255}, {0xFFFB, 0}, {0x7FFF, 255}, {0x8000, 0}, {255, 255},
                        {256, 255}, {0, 0},      {0xFFFF, 0},   {128, 128},  {1, 1}};
    for (const Case &c : cases) {
        for (uint16_t driverResult : {1, 0}) {
            SCOPED_TRACE(testing::Message()
                         << "length " << c.recordLength << " result " << driverResult);
            std::fill(ch1.begin(), ch1.end(), kUntouched);
            std::fill(ch2.begin(), ch2.end(), kUntouched);
            // Channel 1 carries the values from index 1 on, channel 2 from the
            // end down; entry 0 of each holds a value the copy must replace.
            std::vector<uint16_t> raw1(c.entries, 77), raw2(c.entries, 88);
            std::vector<uint16_t> want1(c.entries, 77), want2(c.entries, 88);
            raw1[0] = 0x7FFF;
            raw2[0] = 5;
            for (size_t i = 0; i < std::size(values); ++i) {
                raw1[1 + i] = values[i].raw;
                want1[1 + i] = values[i].code;
                raw2[c.entries - 1 - i] = values[i].raw;
                want2[c.entries - 1 - i] = values[i].code;
            }
            want1[0] = want1[1];
            want2[0] = want2[1];
            acq.RecordLength = c.recordLength;
            fakeDriverReset();
            fake::setRecord(1, raw1);
            fake::setRecord(2, raw2);
            fakeDriverSetResult(DRV_READ_DATA, driverResult);
            EXPECT_EQ(pollWithState(kReady), 0);

            const auto log = fake::calls();
            ASSERT_EQ(log[2].entry, DRV_READ_DATA);
            EXPECT_EQ(log[2].acq.RecordLength, c.code);
            EXPECT_EQ(log[2].pointers[0], ch1.data());
            EXPECT_EQ(log[2].pointers[1], ch2.data());
            EXPECT_EQ(log[2].pointers[2], &acq);
            EXPECT_EQ(acq.RecordLength, c.recordLength);
            EXPECT_TRUE(std::equal(want1.begin(), want1.end(), ch1.begin()));
            EXPECT_TRUE(std::equal(want2.begin(), want2.end(), ch2.begin()));
            EXPECT_EQ(std::count(ch1.begin() + c.entries, ch1.end(), kUntouched),
                      static_cast<long>(ch1.size() - c.entries));
            EXPECT_EQ(std::count(ch2.begin() + c.entries, ch2.end(), kUntouched),
                      static_cast<long>(ch2.size() - c.entries));
        }
    }
}

// The wait follows the read with the application's RecordLength back in the
// record: 10 takes the longer column, as every value but 0 does.
TEST_F(PollCycle, PreTriggerWaitFollowsTheCaptureStart) {
    struct Case {
        uint16_t timeBase, recordLength;
        uint32_t sleepMs;
    } cases[] = {{24, 10, 12000}, {24, 0, 4000}, {19, 10, 350}, {13, 10, 3}, {11, 32, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.timeBase << " " << c.recordLength);
        acq.TimeBase = c.timeBase;
        acq.RecordLength = c.recordLength;
        fakeDriverReset();
        pollWithState(kReady);
        EXPECT_EQ(steps(),
                  concat({{DRV_GET_CAPTURE_STATE, {}}}, readSteps(0, 0, 0, c.sleepMs, true)));
    }
    acq.TimeBase = 10;
    fakeDriverReset();
    pollWithState(kReady);
    EXPECT_EQ(fake::entries(),
              (std::vector<uint16_t>{DRV_GET_CAPTURE_STATE, DRV_GET_READ_PARAMS, DRV_READ_DATA,
                                     DRV_CAPTURE_START, DRV_TRIGGER_ENABLED}));
}

} // namespace
