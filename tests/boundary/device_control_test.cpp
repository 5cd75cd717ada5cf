// Device control through the library's exports and the test driver.
#include "fake.hpp"

#include "SDKVESKDLL.h"

#include <vector>

namespace {

using fake::Step;
using fake::steps;

constexpr uint16_t kForce = 1, kSetRate = 3, kSetVolt = 4, kSetOffset = 5, kStart = 6, kEnable = 7,
                   kSearch = 8, kLevel = 9, kFilt = 13, kSetRateAlt = 22, kInitRange = 23,
                   kVariant = 25, kForceAlt = 102;

class DeviceControl : public fake::DriverTest {};

TEST_F(DeviceControl, ThinExportsForwardDeviceAndReturnTheDriverResult) {
    struct Case {
        const char *name;
        uint16_t entry;
        uint16_t (*call)(uint32_t);
    } cases[] = {
        {"sdSearchDevice", kSearch, [](uint32_t d) { return sdSearchDevice(d); }},
        {"sdInitLevelRange", kInitRange, [](uint32_t d) { return sdInitLevelRange(d); }},
        {"sdCaptureStart", kStart, [](uint32_t d) { return sdCaptureStart(d); }},
        {"sdTriggerEnabled", kEnable, [](uint32_t d) { return sdTriggerEnabled(d); }},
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
    fakeDriverSetResult(kSetVolt, 11);
    fakeDriverSetResult(kSetOffset, 12);
    fakeDriverSetResult(kFilt, 13);
    OffsetSettings offsets{1, 2, 3, 4, 5};
    TriggerSettings trigger{21, 22, 23, 24, 25};
    EXPECT_EQ(sdSetVoltageAndCoupling(7, 0xFFFF, 2, 3, 4, 5), 11);
    EXPECT_EQ(sdSetOffset(7, &offsets, 6, 7, 1, 0x89ABCDEF), 12);
    EXPECT_EQ(sdSetFilt(7, &trigger), 13);
    EXPECT_EQ(steps(), (std::vector<Step>{{kSetVolt, {0xFFFF, 2, 3, 4, 5}},
                                          {kSetOffset, {6, 7, 1, 0x89ABCDEF}},
                                          {kFilt, {21, 22, 23}}}));
    auto log = fake::calls();
    EXPECT_EQ(log[1].pointers[2], &offsets);
}

// The variant is asked on every call; only exactly 1 selects the alternatives.
TEST_F(DeviceControl, VariantSelectsTriggerEntriesOnEveryCall) {
    struct Case {
        uint16_t variant;
        uint16_t rateEntry;
        uint16_t forceEntry;
    } cases[] = {{0, kSetRate, kForce},
                 {1, kSetRateAlt, kForceAlt},
                 {2, kSetRate, kForce},
                 {0x101, kSetRate, kForce},
                 {0xFFFF, kSetRate, kForce}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.variant);
        fakeDriverReset();
        fakeDriverSetResult(kVariant, c.variant);
        fakeDriverSetResult(c.rateEntry, 0x1234);
        fakeDriverSetResult(c.forceEntry, 0x4321);
        AcquisitionSettings acq{0, 2, 5, 50, 10, 0};
        EXPECT_EQ(sdSetTriggerAndSampleRate(3, 9, &acq, 77), 0x1234);
        EXPECT_EQ(sdForceTrigger(3), 0x4321);
        EXPECT_EQ(sdForceTrigger(3), 0x4321);
        std::vector<Step> rate = {{kVariant, {}},
                                  c.rateEntry == kSetRateAlt
                                      ? Step{kSetRateAlt, {9, 77, 0, 0, 0, 2}}
                                      : Step{kSetRate, {9}},
                                  {kVariant, {}},
                                  {c.forceEntry, {}},
                                  {kVariant, {}},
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
            fakeDriverSetResult(kVariant, variant);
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
    EXPECT_EQ(steps(), (std::vector<Step>{{kLevel, {6}}}));
}

TEST_F(DeviceControl, ChannelLevelReportsOnlyAZeroResultAsFailure) {
    const uint16_t words[] = {0x12, 0x34};
    fakeDriverSetLevelWords(words, 2);
    for (uint16_t driverResult : {0, 1, 2, 0xFFFF}) {
        SCOPED_TRACE(driverResult);
        fakeDriverSetResult(kLevel, driverResult);
        uint16_t level = 0x5555;
        EXPECT_EQ(sdGetChannelLevel(0, &level, 1), driverResult ? 1 : 0);
        EXPECT_EQ(level, driverResult ? 0x1234 : 0x5555);
    }
}

TEST_F(DeviceControl, ChannelLevelWithNoLevelsAsksForNoWords) {
    uint16_t level = 0x5555;
    EXPECT_EQ(sdGetChannelLevel(0, &level, 0), 1);
    EXPECT_EQ(level, 0x5555);
    EXPECT_EQ(steps(), (std::vector<Step>{{kLevel, {0}}}));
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
    EXPECT_EQ(steps(), (std::vector<Step>{{kLevel, {2}}}));
    EXPECT_EQ(levels[0], 0x1234);
    EXPECT_EQ(levels[1], 0);
    EXPECT_EQ(levels[n - 1], 0);
}

} // namespace
