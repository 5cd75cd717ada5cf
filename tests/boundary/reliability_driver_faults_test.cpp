// Sessions against a faulty instrument through the test driver: one that is
// dead from the start, one that never triggers, one that vanishes between
// polls and comes back, and one whose every result, capture state and read is
// random. The library must go on without touching what it should not, and its
// poll cycle must be where it should be afterwards.
#include "fake.hpp"

#include "DSOVESKUSB_driver.h"
#include "SDKVESKDLL.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr uint16_t kAllEntries[] = {DRV_FORCE_TRIGGER,
                                    DRV_GET_CAPTURE_STATE,
                                    DRV_SET_TRIGGER_AND_SAMPLE_RATE,
                                    DRV_SET_VOLTAGE_AND_COUPLING,
                                    DRV_SET_OFFSET,
                                    DRV_CAPTURE_START,
                                    DRV_TRIGGER_ENABLED,
                                    DRV_SEARCH_DEVICE,
                                    DRV_GET_CHANNEL_LEVEL,
                                    DRV_SET_FILT,
                                    DRV_GET_READ_PARAMS,
                                    DRV_READ_DATA,
                                    DRV_SET_TRIGGER_AND_SAMPLE_RATE_ALT,
                                    DRV_INIT_LEVEL_RANGE,
                                    DRV_QUERY_VARIANT,
                                    DRV_FORCE_TRIGGER_ALT};
constexpr uint16_t kNotTriggered = 0, kReady = 2;
constexpr uint16_t kAuto = 0, kNormal = 1, kSingle = 2;
// Negative as a signed 16-bit value, so a clamp that reached it would zero it.
constexpr uint16_t kUntouched = 0xBEEF;

size_t countOf(const std::vector<uint16_t> &entries, uint16_t entry) {
    return static_cast<size_t>(std::count(entries.begin(), entries.end(), entry));
}

bool sampleCodes(const std::vector<uint16_t> &record, size_t entries) {
    return record[0] == record[1] && std::all_of(record.begin(), record.begin() + entries,
                                                 [](uint16_t v) { return v <= 255; });
}

class ReliabilityDriverFaults : public fake::DriverTest {
  protected:
    void SetUp() override {
        fakeDriverReset();
        // The module words outlive a test: alternate reads walk the phase back
        // to 0, and a read clears the auto-poll count.
        AcquisitionSettings alternate = acq;
        alternate.AlternateTrigger = 1;
        fakeDriverSetResult(DRV_GET_CAPTURE_STATE, kReady);
        if (poll(&alternate) == 1) poll(&alternate);
        fakeDriverReset();
        std::fill(ch1.begin(), ch1.end(), kUntouched);
        std::fill(ch2.begin(), ch2.end(), kUntouched);
    }

    uint16_t poll(AcquisitionSettings *settings = nullptr, uint16_t singleArmed = 0) {
        return sdGetData(kDev, 6, 7, ch1.data(), ch2.data(), settings ? settings : &acq, &trigger,
                         &offsets, 0x1234, singleArmed);
    }

    static constexpr uint32_t kDev = 3;
    AcquisitionSettings acq{0, 2, 5, 50, 10, 0}; // auto limit 5, no pre-trigger wait
    TriggerSettings trigger{1, 2, 3, kAuto, 0};
    OffsetSettings offsets{128, 128, 100, 100, 128};
    std::vector<uint16_t> ch1 = std::vector<uint16_t>(SDK_RECORD_32K, kUntouched);
    std::vector<uint16_t> ch2 = std::vector<uint16_t>(SDK_RECORD_32K, kUntouched);
};

// Every entry fails and no read delivers anything: the forwarding exports
// report the failure, the level table and the buffers stay as they were, the
// polls keep handling the sweep, and autoset finds no signal on either channel.
TEST_F(ReliabilityDriverFaults, ADeadDriverFailsEveryCallAndTouchesNothing) {
    for (uint16_t entry : kAllEntries)
        fakeDriverSetResult(entry, 0);
    const AcquisitionSettings acqBefore = acq;
    EXPECT_EQ(sdSearchDevice(kDev), 0);
    EXPECT_EQ(sdInitLevelRange(kDev), 0);
    EXPECT_EQ(sdSetTriggerAndSampleRate(kDev, 0, &acq, 0), 0);
    EXPECT_EQ(sdSetVoltageAndCoupling(kDev, 6, 6, 1, 1, 0), 0);
    EXPECT_EQ(sdSetFilt(kDev, &trigger), 0);
    EXPECT_EQ(sdSetOffset(kDev, &offsets, 6, 6, 0, 0), 0);
    EXPECT_EQ(sdCaptureStart(kDev), 0);
    EXPECT_EQ(sdTriggerEnabled(kDev), 0);
    EXPECT_EQ(sdForceTrigger(kDev), 0);
    std::vector<uint16_t> levels(16, 0x5A5A);
    EXPECT_EQ(sdGetChannelLevel(kDev, levels.data(), 16), 0);
    EXPECT_EQ(levels, std::vector<uint16_t>(16, 0x5A5A));

    for (uint16_t sweep : {kAuto, kNormal, kSingle}) {
        trigger.TriggerSweep = sweep;
        for (int i = 0; i < 500; ++i)
            ASSERT_EQ(poll(nullptr, 1), 1) << "sweep " << sweep << " poll " << i;
    }
    EXPECT_EQ(countOf(fake::entries(), DRV_READ_DATA), 0u);
    EXPECT_EQ(std::memcmp(&acq, &acqBefore, sizeof acq), 0);
    EXPECT_TRUE(std::all_of(ch1.begin(), ch1.end(), [](uint16_t v) { return v == kUntouched; }));

    AutosetSettings autoset{0, 0, 0, 0, 0, 0, 0, 1, 1};
    EXPECT_EQ(sdAutoset(kDev, &acq, &autoset, &trigger, &offsets, 0), 1);
    const AutosetSettings noSignal{0, 6, 6, 12, 12, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&autoset, &noSignal, sizeof autoset), 0);
    EXPECT_EQ(acq.RecordLength, acqBefore.RecordLength);
}

// A device that never triggers, polled for a long time in each sweep mode:
// auto sweep forces on every poll past its limit, normal sweep re-arms on every
// poll (and in alternate mode switches the trigger channel each time), single
// sweep re-enables only when armed. Nothing is ever read.
TEST_F(ReliabilityDriverFaults, ANeverTriggeringDeviceKeepsTheSweepGoing) {
    constexpr int kPolls = 2000;
    struct Case {
        const char *name;
        uint16_t sweep, singleArmed, alternate;
        size_t forces, starts, enables, rateSettings;
    } cases[] = {
        {"auto", kAuto, 0, 1, kPolls - 5, 0, 0, 0},
        {"normal", kNormal, 0, 0, 0, 2 * kPolls, kPolls, 0},
        {"normal, alternate", kNormal, 0, 1, 0, 2 * kPolls, kPolls, kPolls},
        {"single armed", kSingle, 1, 0, 0, 0, kPolls, 0},
        {"single", kSingle, 0, 1, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        fakeDriverSetResult(DRV_GET_CAPTURE_STATE, kNotTriggered);
        trigger.TriggerSweep = c.sweep;
        acq.AlternateTrigger = c.alternate;
        uint16_t lastSource = acq.TriggerSource = 1;
        for (int i = 0; i < kPolls; ++i) {
            ASSERT_EQ(poll(nullptr, c.singleArmed), 1);
            if (c.rateSettings != 0) {
                ASSERT_NE(acq.TriggerSource, lastSource) << "poll " << i;
                lastSource = acq.TriggerSource;
            }
        }
        const std::vector<uint16_t> entries = fake::entries();
        EXPECT_EQ(countOf(entries, DRV_GET_CAPTURE_STATE), static_cast<size_t>(kPolls));
        EXPECT_EQ(countOf(entries, DRV_FORCE_TRIGGER), c.forces);
        EXPECT_EQ(countOf(entries, DRV_CAPTURE_START), c.starts);
        EXPECT_EQ(countOf(entries, DRV_TRIGGER_ENABLED), c.enables);
        EXPECT_EQ(countOf(entries, DRV_SET_TRIGGER_AND_SAMPLE_RATE), c.rateSettings);
        EXPECT_EQ(countOf(entries, DRV_READ_DATA), 0u);
        EXPECT_EQ(acq.RecordLength, 10);
    }
}

// Records for ten polls, then a device that has gone (every result 0, reads
// deliver nothing) for three hundred, then back again: the last record stays
// in the buffers while it is gone, auto sweep forces on every poll past its
// limit, and on its return the alternate phase carries on where it stopped and
// the auto count starts afresh.
TEST_F(ReliabilityDriverFaults, ADeviceThatVanishesBetweenPollsAndComesBack) {
    acq.AlternateTrigger = 1;
    std::vector<uint16_t> record(SDK_RECORD_10K);
    for (size_t i = 0; i < record.size(); ++i)
        record[i] = static_cast<uint16_t>(i % 200 + 20);
    fake::setRecord(1, record);
    fake::setRecord(2, record);
    fakeDriverSetResult(DRV_GET_CAPTURE_STATE, kReady);
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(poll(), i % 2 == 0 ? 1 : 0);
    const std::vector<uint16_t> lastRecord = ch1;
    const AcquisitionSettings lastSettings = acq;

    fakeDriverReset(); // no read records any more
    for (uint16_t entry : kAllEntries)
        fakeDriverSetResult(entry, 0);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(poll(), 1);
    EXPECT_EQ(countOf(fake::entries(), DRV_FORCE_TRIGGER), 300u - 5u);
    EXPECT_EQ(ch1, lastRecord);
    EXPECT_EQ(std::memcmp(&acq, &lastSettings, sizeof acq), 0);

    fakeDriverReset();
    std::vector<uint16_t> fresh(SDK_RECORD_10K, 77);
    fake::setRecord(1, fresh);
    fakeDriverSetResult(DRV_GET_CAPTURE_STATE, kReady);
    EXPECT_EQ(poll(), 1); // the eleventh read switches to TriggerSource 0 again
    EXPECT_EQ(acq.TriggerSource, 0);
    EXPECT_EQ(ch1[SDK_RECORD_10K - 1], 77);
    fakeDriverReset();
    fakeDriverSetResult(DRV_GET_CAPTURE_STATE, kNotTriggered);
    for (int i = 0; i < 5; ++i)
        poll();
    EXPECT_EQ(countOf(fake::entries(), DRV_FORCE_TRIGGER), 0u);
    poll();
    EXPECT_EQ(countOf(fake::entries(), DRV_FORCE_TRIGGER), 1u);
}

// What a random read delivers: any 16-bit value, the whole record, part of it
// or nothing.
struct RandomReads {
    std::mt19937 rng;
    static void fill(void *context, const FakeDeviceState *, uint16_t *ch1, uint16_t *ch2,
                     uint32_t entries) {
        auto &self = *static_cast<RandomReads *>(context);
        const uint32_t count = std::uniform_int_distribution<uint32_t>(0, 2)(self.rng) == 0
                                   ? std::uniform_int_distribution<uint32_t>(0, entries)(self.rng)
                                   : entries;
        std::uniform_int_distribution<uint32_t> word(0, 0xFFFF);
        for (uint32_t i = 0; i < count; ++i) {
            ch1[i] = static_cast<uint16_t>(word(self.rng));
            ch2[i] = static_cast<uint16_t>(word(self.rng));
        }
    }
};

// A long session in which every driver result, capture state and read is
// random and the application changes its settings as it goes: every poll and
// roll step leaves RecordLength as it was, only alternate mode writes the
// record, a read leaves sample codes, and nothing else is touched.
TEST_F(ReliabilityDriverFaults, RandomResultsStatesAndReadsKeepEveryInvariant) {
    std::mt19937 rng(20240611);
    RandomReads reads{std::mt19937(7)};
    fakeDriverSetReadFill(&RandomReads::fill, &reads);
    fakeDriverSetLogging(0);
    auto pick = [&](uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng); };
    const uint16_t states[] = {0, 1, 2, 3, 255, 0x8000, 0xFFFF};
    RollTiming timing{0, 1.0, 0, 0};
    std::vector<uint16_t> roll1(SDK_ROLL_LENGTH, 128), roll2(SDK_ROLL_LENGTH, 128);

    for (int step = 0; step < 4000; ++step) {
        SCOPED_TRACE(step);
        for (uint16_t entry : kAllEntries)
            fakeDriverSetResult(entry, static_cast<uint16_t>(pick(4) == 0 ? pick(65536) : pick(3)));
        acq.RecordLength = pick(2) == 0 ? 10 : static_cast<uint16_t>(pick(40));
        acq.TimeBase = static_cast<uint16_t>(pick(30));
        acq.AlternateTrigger = static_cast<uint16_t>(pick(2));
        trigger.TriggerSweep = static_cast<uint16_t>(pick(4));
        const size_t entries = acq.RecordLength == 10 ? SDK_RECORD_10K : SDK_RECORD_32K;
        const AcquisitionSettings before = acq;
        const OffsetSettings offsetsBefore = offsets;
        ch1[1] = ch2[1] = kUntouched;

        if (pick(4) == 0) {
            timing.CurrentTime += 0.03;
            ASSERT_EQ(sdGetScrollData(kDev, &acq, &offsets, &timing, 0, 0, ch1.data(), ch2.data(),
                                      roll1.data(), roll2.data(), 0, 0, 0),
                      1);
            ASSERT_EQ(std::memcmp(&acq, &before, sizeof acq), 0);
            if (ch1[1] != kUntouched) {
                ASSERT_TRUE(sampleCodes(ch1, entries) && sampleCodes(ch2, entries));
                ASSERT_EQ(roll1[SDK_ROLL_LENGTH - 1], ch1[0]);
            }
        } else {
            fakeDriverQueueResult(DRV_GET_CAPTURE_STATE, states[pick(std::size(states))]);
            const uint16_t result = poll(nullptr, static_cast<uint16_t>(pick(2)));
            ASSERT_LE(result, 1);
            AcquisitionSettings after = acq;
            if (before.AlternateTrigger == 1) {
                ASSERT_LE(after.TriggerSource, 1);
                after.TriggerSource = before.TriggerSource;
                after.ChannelMode = before.ChannelMode;
            }
            ASSERT_EQ(std::memcmp(&after, &before, sizeof acq), 0);
            if (ch1[1] != kUntouched) {
                ASSERT_TRUE(sampleCodes(ch1, entries) && sampleCodes(ch2, entries));
            }
        }
        ASSERT_EQ(std::memcmp(&offsets, &offsetsBefore, sizeof offsets), 0);
    }
}

} // namespace
