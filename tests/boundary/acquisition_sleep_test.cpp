// The pre-trigger wait of sdGetDataSleep, through the sleep recorder.
#include "fake.hpp"

#include "SDKVESKDLL.h"

#include <vector>

namespace {

using fake::Step;
using fake::steps;

class PreTriggerWait : public fake::DriverTest {};

TEST_F(PreTriggerWait, SleepsTheTruncatedProduct) {
    struct Case {
        uint16_t timeBase, recordLength, position;
        uint32_t ms;
    } cases[] = {
        {11, 0, 65535, 0},        {12, 10, 65535, 0},   {13, 10, 100, 3},
        {13, 0, 50, 1},           {13, 0, 97, 2},       {14, 10, 99, 9},
        {16, 10, 3, 1},           {17, 10, 99, 49},     {18, 0, 7, 7},
        {18, 32, 3, 10},          {19, 0, 1, 1},        {19, 10, 1, 3},
        {19, 0, 100, 100},        {19, 10, 100, 350},   {20, 0, 7, 14},
        {20, 1, 7, 42},           {21, 0, 7, 28},       {21, 10, 7, 84},
        {22, 0, 7, 70},           {22, 10, 7, 210},     {23, 0, 7, 140},
        {23, 10, 7, 420},         {24, 10, 100, 12000}, {24, 0, 100, 4000},
        {24, 10, 65535, 7864200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "time base " << c.timeBase << " length "
                                        << c.recordLength << " position " << c.position);
        fakeDriverReset();
        AcquisitionSettings acq{0, 2, c.timeBase, c.position, c.recordLength, 0};
        EXPECT_EQ(sdGetDataSleep(&acq), 1);
        EXPECT_EQ(steps(), (std::vector<Step>{{FAKE_SLEEP, {c.ms}}}));
    }
}

TEST_F(PreTriggerWait, TriggerAtTheStartStillSleepsZero) {
    for (uint16_t recordLength : {0, 10}) {
        for (uint16_t timeBase = 11; timeBase <= 24; ++timeBase) {
            SCOPED_TRACE(testing::Message() << timeBase << " " << recordLength);
            fakeDriverReset();
            AcquisitionSettings acq{0, 2, timeBase, 0, recordLength, 0};
            EXPECT_EQ(sdGetDataSleep(&acq), 1);
            EXPECT_EQ(steps(), (std::vector<Step>{{FAKE_SLEEP, {0}}}));
        }
    }
}

TEST_F(PreTriggerWait, FastAndUnknownTimeBasesDoNotSleep) {
    std::vector<uint16_t> timeBases = {25, 26, 100, 0x8000, 0xFFFF};
    for (uint16_t t = 0; t <= 10; ++t)
        timeBases.push_back(t);
    for (uint16_t timeBase : timeBases) {
        SCOPED_TRACE(timeBase);
        fakeDriverReset();
        AcquisitionSettings acq{0, 2, timeBase, 100, 0, 0};
        EXPECT_EQ(sdGetDataSleep(&acq), 1);
        EXPECT_EQ(fakeDriverCallCount(), 0u);
    }
}

} // namespace
