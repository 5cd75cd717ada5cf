// Device control through the library's exports and the test driver.
#include "fake.hpp"

#include "DSOVESKUSB_driver.h"
#include "SDKVESKDLL.h"

#include <vector>

namespace {

using fake::Step;
using fake::steps;

class DeviceControl : public fake::DriverTest {};

TEST_F(DeviceControl, ThinExportsForwardDeviceAndReturnTheDriverResult) {
    struct Case {
        const char *name;
        uint16_t entry;
        uint16_t (*call)(uint32_t);
    } cases[] = {
        {"sdSearchDevice", DRV_SEARCH_DEVICE, [](uint32_t d) { return sdSearchDevice(d); }},
        {"sdInitLevelRange", DRV_INIT_LEVEL_RANGE, [](uint32_t d) { return sdInitLevelRange(d); }},
        {"sdCaptureStart", DRV_CAPTURE_START, [](uint32_t d) { return sdCaptureStart(d); }},
        {"sdTriggerEnabled", DRV_TRIGGER_ENABLED, [](uint32_t d) { return sdTriggerEnabled(d); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fakeDriverReset();
        fakeDriverSetResult(c.entry, 0xBEEF);
        EXPECT_EQ(c.call(0xDEADBEEF), 0xBEEF);
        auto log = fake::calls();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].entry, c.entry);
        EXPECT_EQ(log[0].dev, 0xDEADBEEFu);
    }
}

TEST_F(DeviceControl, VoltageOffsetAndFilterArgumentsPassInOrder) {
    fakeDriverSetResult(DRV_SET_VOLTAGE_AND_COUPLING, 11);
    fakeDriverSetResult(DRV_SET_OFFSET, 12);
    fakeDriverSetResult(DRV_SET_FILT, 13);
    OffsetSettings offsets{1, 2, 3, 4, 5};
    TriggerSettings trigger{21, 22, 23, 24, 25};
    EXPECT_EQ(sdSetVoltageAndCoupling(7, 0xFFFF, 2, 3, 4, 5), 11);
    EXPECT_EQ(sdSetOffset(7, &offsets, 6, 7, 1, 0x89ABCDEF), 12);
    EXPECT_EQ(sdSetFilt(7, &trigger), 13);
    EXPECT_EQ(steps(), (std::vector<Step>{{DRV_SET_VOLTAGE_AND_COUPLING, {0xFFFF, 2, 3, 4, 5}},
                                          {DRV_SET_OFFSET, {6, 7, 1, 0x89ABCDEF}},
                                          {DRV_SET_FILT, {21, 22, 23}}}));
    auto log = fake::calls();
    EXPECT_EQ(log[1].pointers[2], &offsets);
}

// The variant is asked on every call; only exactly 1 selects the alternatives.
TEST_F(DeviceControl, VariantSelectsTriggerEntriesOnEveryCall) {
    struct Case {
        uint16_t variant;
        uint16_t rateEntry;
        uint16_t forceEntry;
    } cases[] = {{0, DRV_SET_TRIGGER_AND_SAMPLE_RATE, DRV_FORCE_TRIGGER},
                 {1, DRV_SET_TRIGGER_AND_SAMPLE_RATE_ALT, DRV_FORCE_TRIGGER_ALT},
                 {2, DRV_SET_TRIGGER_AND_SAMPLE_RATE, DRV_FORCE_TRIGGER},
                 {0x101, DRV_SET_TRIGGER_AND_SAMPLE_RATE, DRV_FORCE_TRIGGER},
                 {0xFFFF, DRV_SET_TRIGGER_AND_SAMPLE_RATE, DRV_FORCE_TRIGGER}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.variant);
        fakeDriverReset();
        fakeDriverSetResult(DRV_QUERY_VARIANT, c.variant);
        fakeDriverSetResult(c.rateEntry, 0x1234);
        fakeDriverSetResult(c.forceEntry, 0x4321);
        AcquisitionSettings acq{0, 2, 5, 50, 10, 0};
        EXPECT_EQ(sdSetTriggerAndSampleRate(3, 9, &acq, 77), 0x1234);
        EXPECT_EQ(sdForceTrigger(3), 0x4321);
        EXPECT_EQ(sdForceTrigger(3), 0x4321);
        std::vector<Step> rate = {
            {DRV_QUERY_VARIANT, {}},
            c.rateEntry == DRV_SET_TRIGGER_AND_SAMPLE_RATE_ALT
                ? Step{DRV_SET_TRIGGER_AND_SAMPLE_RATE_ALT, {9, 77, 0, 0, 0, 2}}
                : Step{DRV_SET_TRIGGER_AND_SAMPLE_RATE, {9}},
            {DRV_QUERY_VARIANT, {}},
            {c.forceEntry, {}},
            {DRV_QUERY_VARIANT, {}},
            {c.forceEntry, {}}};
        EXPECT_EQ(steps(), rate);
    }
}

// The driver sees the record-length code; the application gets its value back.
TEST_F(DeviceControl, RecordLengthCodeIsSwappedInAndPutBack) {
    struct Case {
        uint16_t recordLength;
        uint16_t code;
    } cases[] = {{10, 0}, {32, 1}, {0, 1}, {1, 1}, {0xFFFF, 1}};
    for (uint16_t variant : {0, 1}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "variant " << variant << " length " << c.recordLength);
            fakeDriverReset();
            fakeDriverSetResult(DRV_QUERY_VARIANT, variant);
            AcquisitionSettings acq{1, 2, 3, 4, c.recordLength, 6};
            sdSetTriggerAndSampleRate(0, 0, &acq, 0);
            auto log = fake::calls();
            ASSERT_EQ(log.size(), 2u);
            ASSERT_TRUE(log[1].hasAcq);
            EXPECT_EQ(log[1].acq.RecordLength, c.code);
            EXPECT_EQ(log[1].pointers[2], &acq);
            EXPECT_EQ(log[1].acq.TimeBase, 3);
            EXPECT_EQ(acq.RecordLength, c.recordLength);
        }
    }
}

TEST_F(DeviceControl, ChannelLevelPacksPairsIn16BitArithmetic) {
    const uint16_t words[] = {0x01, 0x02, 0x1FF, 0x01, 0x00, 0x1FF};
    fakeDriverSetLevelWords(words, 6);
    uint16_t levels[4] = {0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA};
    EXPECT_EQ(sdGetChannelLevel(5, levels, 3), 1);
    EXPECT_EQ(levels[0], 0x0102);
    EXPECT_EQ(levels[1], 0xFF01);
    EXPECT_EQ(levels[2], 0x01FF);
    EXPECT_EQ(levels[3], 0xAAAA);
    EXPECT_EQ(steps(), (std::vector<Step>{{DRV_GET_CHANNEL_LEVEL, {6}}}));
}

TEST_F(DeviceControl, ChannelLevelReportsOnlyAZeroResultAsFailure) {
    const uint16_t words[] = {0x12, 0x34};
    fakeDriverSetLevelWords(words, 2);
    for (uint16_t driverResult : {0, 1, 2, 0xFFFF}) {
        SCOPED_TRACE(driverResult);
        fakeDriverSetResult(DRV_GET_CHANNEL_LEVEL, driverResult);
        uint16_t level = 0x5555;
        EXPECT_EQ(sdGetChannelLevel(0, &level, 1), driverResult ? 1 : 0);
        EXPECT_EQ(level, driverResult ? 0x1234 : 0x5555);
    }
}

TEST_F(DeviceControl, ChannelLevelWithNoLevelsAsksForNoWords) {
    uint16_t level = 0x5555;
    EXPECT_EQ(sdGetChannelLevel(0, &level, 0), 1);
    EXPECT_EQ(level, 0x5555);
    EXPECT_EQ(steps(), (std::vector<Step>{{DRV_GET_CHANNEL_LEVEL, {0}}}));
}

// The driver's count is a 16-bit argument: for n above 32767, 2n wraps and the
// driver fills fewer words than the library packs. The temporary still holds
// all 2n words, so the levels past the driver's words come out 0 and nothing is
// read outside it (ASan watches).
TEST_F(DeviceControl, ChannelLevelBeyondTheDriversCountStaysInsideTheTemporary) {
    const uint16_t words[] = {0x12, 0x34, 0x56, 0x78};
    fakeDriverSetLevelWords(words, 4);
    const uint16_t n = 32769; // 2n = 65538 reaches the driver as 2
    std::vector<uint16_t> levels(n, 0xAAAA);
    EXPECT_EQ(sdGetChannelLevel(0, levels.data(), n), 1);
    EXPECT_EQ(steps(), (std::vector<Step>{{DRV_GET_CHANNEL_LEVEL, {2}}}));
    EXPECT_EQ(levels[0], 0x1234);
    EXPECT_EQ(levels[1], 0);
    EXPECT_EQ(levels[n - 1], 0);
}

} // namespace
