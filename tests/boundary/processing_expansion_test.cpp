// sdChannelDataBuffer and sdChannelInGND through the library's exports: the
// results, the sleeps before interpolation, the copy lengths and the ground
// fill.
#include "fake.hpp"

#include "SDKVESKDLL.h"

#include <algorithm>
#include <vector>

namespace {

using fake::Step;
using fake::steps;
using Record = std::vector<uint16_t>;

Record indexRamp(size_t n) {
    Record r(n);
    for (size_t i = 0; i < n; ++i)
        r[i] = static_cast<uint16_t>(i & 0xFF);
    return r;
}

class ChannelExpansion : public fake::DriverTest {};

// 50 ms before each interpolation at time bases 0..7, nothing at 8 and above.
TEST_F(ChannelExpansion, ResultAndSleepByTimeBase) {
    struct Case {
        uint16_t timeBase;
        uint16_t result;
        bool sleeps;
    } cases[] = {{0, 0, true},   {1, 1, true},   {3, 3, true},     {4, 4, true},    {5, 5, true},
                 {7, 7, true},   {8, 8, false},  {9, 9, false},    {10, 10, false}, {11, 1, false},
                 {24, 1, false}, {25, 1, false}, {65535, 1, false}};
    Record raw = indexRamp(32768), out(32768);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.timeBase);
        fakeDriverReset();
        AcquisitionSettings acq{0, 0, c.timeBase, 50, 10, 0};
        EXPECT_EQ(sdChannelDataBuffer(&acq, 1, out.data(), raw.data()), c.result);
        const std::vector<Step> expected =
            c.sleeps ? std::vector<Step>{{FAKE_SLEEP, {50}}} : std::vector<Step>{};
        EXPECT_EQ(steps(), expected);
        EXPECT_EQ(acq.TimeBase, c.timeBase); // nothing written
    }
}

TEST_F(ChannelExpansion, SlowTimeBasesCopyTheRecordLength) {
    struct Case {
        uint16_t timeBase, recordLength;
        size_t copied;
    } cases[] = {
        {11, 10, 10240}, {11, 0, 32768}, {11, 32, 32768}, {25, 10, 10240}, {65535, 1, 32768}};
    const Record raw = indexRamp(32768);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.timeBase << " " << c.recordLength);
        Record out(32780, 0xAAAA);
        AcquisitionSettings acq{0, 2, c.timeBase, 50, c.recordLength, 0};
        EXPECT_EQ(sdChannelDataBuffer(&acq, 0, out.data(), const_cast<uint16_t *>(raw.data())), 1);
        EXPECT_TRUE(std::equal(raw.begin(), raw.begin() + c.copied, out.begin()));
        EXPECT_TRUE(
            std::all_of(out.begin() + c.copied, out.end(), [](uint16_t v) { return v == 0xAAAA; }));
    }
}

// Every entry of the expanded length is written (0 where no sample lands),
// nothing beyond it.
TEST_F(ChannelExpansion, InterpolationWritesExactlyTheExpandedLength) {
    const Record raw = indexRamp(10240);
    for (uint16_t timeBase : {0, 3, 4, 5, 10}) {
        for (uint16_t mode : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << timeBase << " " << mode);
            const size_t n = timeBase <= 4 ? 32768 : 10240;
            Record out(32780, 0xAAAA);
            AcquisitionSettings acq{0, 0, timeBase, 50, 10, 0};
            sdChannelDataBuffer(&acq, mode, out.data(), const_cast<uint16_t *>(raw.data()));
            EXPECT_TRUE(
                std::none_of(out.begin(), out.begin() + n, [](uint16_t v) { return v == 0xAAAA; }));
            EXPECT_TRUE(
                std::all_of(out.begin() + n, out.end(), [](uint16_t v) { return v == 0xAAAA; }));
        }
    }
}

// At time base 3 the step kernel shows its ratio as the run length: 166 for
// one channel, 332 for two (TriggerSource not 2, ChannelMode 2).
TEST_F(ChannelExpansion, StepRunLengthShowsTheChannelRatio) {
    struct Case {
        uint16_t source, mode;
        int ratio;
    } cases[] = {{0, 2, 332}, {1, 2, 332}, {2, 2, 166}, {0, 0, 166}, {0, 3, 166}};
    Record raw = indexRamp(10240);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " " << c.mode);
        Record out(32768);
        AcquisitionSettings acq{c.source, c.mode, 3, 50, 10, 0};
        sdChannelDataBuffer(&acq, 0, out.data(), raw.data());
        EXPECT_EQ(out[5120], raw[5120]);
        EXPECT_EQ(out[5120 + c.ratio - 1], raw[5120]);
        EXPECT_EQ(out[5120 + c.ratio], raw[5121]);
    }
}

TEST_F(ChannelExpansion, SameBufferAsRawAndExpanded) {
    for (uint16_t timeBase : {2, 4, 9, 11}) {
        for (uint16_t mode : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << timeBase << " " << mode);
            Record raw = indexRamp(32768);
            Record separate(32768, 0);
            AcquisitionSettings acq{0, 0, timeBase, 30, 32, 0};
            sdChannelDataBuffer(&acq, mode, separate.data(), raw.data());
            sdChannelDataBuffer(&acq, mode, raw.data(), raw.data());
            const size_t n = timeBase <= 4 || timeBase > 10 ? 32768 : 10240;
            EXPECT_TRUE(std::equal(separate.begin(), separate.begin() + n, raw.begin()));
        }
    }
}

TEST_F(ChannelExpansion, GroundFillWritesTheLevelCodeIn16Bits) {
    struct Case {
        uint16_t level, code;
    } cases[] = {{127, 128}, {0, 255}, {255, 0}, {256, 65535}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        Record buffer(32781, 0xAAAA);
        EXPECT_EQ(sdChannelInGND(c.level, buffer.data()), 1);
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.begin() + 32780,
                                [&](uint16_t v) { return v == c.code; }));
        EXPECT_EQ(buffer[32780], 0xAAAA);
    }
    EXPECT_TRUE(steps().empty());
}

} // namespace
