// sdSoftFindTriggerPoint and sdSoftFindTriggerPointCopy on ramps and steps.
#include "SDKVESKDLL.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Record = std::vector<uint16_t>;

// 0 before entry 20000, then one code per entry up to 255.
Record risingRamp() {
    Record r(32768);
    for (int k = 0; k < 32768; ++k)
        r[k] = static_cast<uint16_t>(k < 20000 ? 0 : std::min(k - 20000, 255));
    return r;
}

// 255 before entry 20000, then down one code per entry to 0.
Record fallingRamp() {
    Record r(32768);
    for (int k = 0; k < 32768; ++k)
        r[k] = static_cast<uint16_t>(k < 20000 ? 255 : std::max(255 - (k - 20000), 0));
    return r;
}

bool windowIs(const Record &after, const Record &before, long from) {
    return std::equal(after.begin(), after.begin() + 10240, before.begin() + from) &&
           std::equal(after.begin() + 10240, after.end(), before.begin() + 10240);
}

TEST(SoftTrigger, FindsTheFirstSampleInTheBandWithNeighboursOnBothSides) {
    struct Case {
        const char *name;
        Record (*record)();
        uint16_t percent, level, slope;
        uint16_t found;
        int pre; // window index of the trigger sample
    } cases[] = {
        {"rising, 50 %", risingRamp, 50, 155, 0, 20091, 5120},
        {"rising, 0 %", risingRamp, 0, 155, 0, 20091, 0},
        {"rising, 100 %", risingRamp, 100, 155, 0, 20091, 10239},
        {"falling, 50 %", fallingRamp, 50, 155, 1, 20146, 5120},
        {"falling, other slope code", fallingRamp, 50, 155, 7, 20146, 5120},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Record before = c.record();
        Record record = before;
        EXPECT_EQ(sdSoftFindTriggerPoint(c.percent, 0xFFFF, c.level, c.slope, record.data()),
                  c.found);
        EXPECT_TRUE(windowIs(record, before, c.found - c.pre));
        EXPECT_EQ(record[c.pre], before[c.found]);
    }
    Record record = risingRamp();
    sdSoftFindTriggerPoint(50, 0, 155, 0, record.data());
    EXPECT_EQ(record[5120], 91);
}

TEST(SoftTrigger, WithoutACrossingReturnsPAndLeavesTheRecord) {
    Record step(32768, 0);
    std::fill(step.begin() + 20000, step.end(), 200);
    struct Case {
        const char *name;
        Record record;
        uint16_t percent, level, slope;
        uint16_t pre;
    } cases[] = {
        {"wrong slope", risingRamp(), 50, 155, 1, 5120},
        {"step jumps over the band", step, 50, 155, 0, 5120},
        {"level 0: nothing above 255", risingRamp(), 1, 0, 0, 102},
        {"99 %", step, 99, 155, 0, 10137},
        {"above 100 %", step, 250, 155, 0, 10239},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Record before = c.record;
        EXPECT_EQ(sdSoftFindTriggerPoint(c.percent, 0, c.level, c.slope, c.record.data()), c.pre);
        EXPECT_EQ(c.record, before);
    }
}

TEST(SoftTrigger, CopyWithTheFoundIndexCutsTheSameWindow) {
    for (uint16_t percent : {0, 50, 100}) {
        SCOPED_TRACE(percent);
        const Record original = risingRamp();
        Record searched = original, copied = original;
        const uint16_t found = sdSoftFindTriggerPoint(percent, 0, 155, 0, searched.data());
        EXPECT_EQ(sdSoftFindTriggerPointCopy(percent, found, copied.data()), 1);
        EXPECT_EQ(copied, searched);
    }
    Record record = risingRamp();
    const Record before = record;
    sdSoftFindTriggerPointCopy(50, 5120, record.data());
    EXPECT_EQ(record, before);
}

// Window entries whose source lies before the record's start or past its
// end are 0; the rest of the record is left alone.
TEST(SoftTrigger, CopyFillsEntriesWithoutASourceWithZero) {
    struct Case {
        uint16_t percent, index;
        int firstSourced, endSourced; // window entries [first, end) have a source
    } cases[] = {{50, 5000, 120, 10240}, {50, 0, 5120, 10240}, {100, 0, 10239, 10240},
                 {50, 30000, 0, 7888},   {0, 32767, 0, 1},     {50, 40000, 0, 0},
                 {0, 65535, 0, 0}};
    Record original(32768);
    for (int k = 0; k < 32768; ++k)
        original[k] = static_cast<uint16_t>(1 + k % 250);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.percent << " " << c.index);
        Record record = original;
        sdSoftFindTriggerPointCopy(c.percent, c.index, record.data());
        const long offset =
            static_cast<long>(c.index) - (c.percent >= 100 ? 10239 : c.percent * 1024 / 10);
        for (int m = 0; m < 10240; ++m) {
            const uint16_t expected =
                m >= c.firstSourced && m < c.endSourced ? original[offset + m] : 0;
            ASSERT_EQ(record[m], expected) << m;
        }
        EXPECT_TRUE(std::equal(record.begin() + 10240, record.end(), original.begin() + 10240));
    }
}

} // namespace
