// The C++ API's calls reach the driver as the C road's do: the same entries
// in the same order with the same arguments and records, sleeps included,
// logged by the test driver under the test build of the library.
#include "DSOVESKUSB_driver.h"
#include "SDKVESKDLL.hpp"
#include "c_road.hpp"
#include "fake.hpp"

#include <cstring>
#include <functional>

namespace {

using namespace sdkveskdll;

constexpr uint32_t kDevice = 2;

bool sameCall(const FakeCall &a, const FakeCall &b) {
    return a.entry == b.entry && a.dev == b.dev && a.argCount == b.argCount &&
           std::memcmp(a.args, b.args, sizeof a.args) == 0 && a.hasAcq == b.hasAcq &&
           std::memcmp(&a.acq, &b.acq, sizeof a.acq) == 0 && a.hasOffsets == b.hasOffsets &&
           std::memcmp(&a.offsets, &b.offsets, sizeof a.offsets) == 0;
}

std::vector<FakeCall> logOf(const std::function<void()> &road) {
    fakeDriverReset();
    fakeDriverSetResult(DRV_GET_CAPTURE_STATE, 2); // a record is ready
    road();
    return fake::calls();
}

// The records of the setting below, made by hand as a C program makes them;
// not in alternate mode, whose phase is the library's own between roads.
struct CRecords {
    AcquisitionSettings acq{1, 2, 12, 30, 32, 0};
    TriggerSettings trigger{1, 2, 3, 0, 1};
    OffsetSettings offsets{100, 160, 0, 0, 128};
    uint16_t voltage[2] = {4, 7};
    uint16_t coupling[2] = {0, 2};
    CRecords() {
        offsets.Ch1TriggerLevel = sduTriggerLevel(0.25, voltage[0], offsets.Ch1Position);
        offsets.Ch2TriggerLevel = sduTriggerLevel(0.25, voltage[1], offsets.Ch2Position);
    }
    void apply() { croad::apply(kDevice, acq, trigger, offsets, voltage, coupling); }
};

Settings cppSettings() {
    Settings s;
    s.trigger = {TriggerSource::Channel2, Slope::Falling, Sweep::Auto, 0.25, 30, 3, 128};
    s.timeBase = TimeBase::fromIndex(12);
    s.recordLength = RecordLength::Record32K;
    s.channels[0] = {true, VoltsPerDivision::fromCode(4), Coupling::AC, Position::fromCode(100), 1};
    s.channels[1] = {true, VoltsPerDivision::fromCode(7), Coupling::Ground, Position::fromCode(160),
                     2};
    return s;
}

class CppOrder : public fake::DriverTest {};

TEST_F(CppOrder, TheDriverSeesWhatTheCRoadSends) {
    std::vector<uint16_t> ch[2] = {std::vector<uint16_t>(SDK_RECORD_32K),
                                   std::vector<uint16_t>(SDK_RECORD_32K)};
    struct Road {
        const char *name;
        std::function<void()> c, cpp;
    };
    const Road roads[] = {
        {"open and apply",
         [&] {
             sdSearchDevice(kDevice);
             sdInitLevelRange(kDevice);
             CRecords r;
             r.apply();
         },
         [&] { Instrument(kDevice).apply(cppSettings()); }},
        {"poll",
         [&] {
             CRecords r;
             sdGetData(kDevice, r.voltage[0], r.voltage[1], ch[0].data(), ch[1].data(), &r.acq,
                       &r.trigger, &r.offsets, 0, 0);
         },
         [&] {
             Instrument scope(kDevice);
             scope.apply(cppSettings());
             fakeDriverReset();
             fakeDriverSetResult(DRV_GET_CAPTURE_STATE, 2);
             scope.poll(ch[0], ch[1]);
         }},
        {"roll steps",
         [&] {
             CRecords r;
             uint16_t roll[2][SDK_ROLL_LENGTH] = {};
             RollTiming timing{0, sduSecondsPerDivision(12), 0, 0};
             for (int i = 0; i < 3; ++i) {
                 timing.CurrentTime = i * 0.1;
                 sdGetScrollData(kDevice, &r.acq, &r.offsets, &timing, 0, 0, ch[0].data(),
                                 ch[1].data(), roll[0], roll[1], 0, 0, 1);
             }
         },
         [&] {
             Instrument scope(kDevice);
             scope.apply(cppSettings());
             fakeDriverReset();
             fakeDriverSetResult(DRV_GET_CAPTURE_STATE, 2);
             Roll roll(scope);
             for (int i = 0; i < 3; ++i)
                 roll.step(i * 0.1);
         }},
        {"autoset",
         [&] {
             CRecords r;
             AutosetSettings a{0, 0, 0, 0, 0, 0, 1, 1, 1};
             sdAutoset(kDevice, &r.acq, &a, &r.trigger, &r.offsets, 0);
         },
         [&] {
             Instrument scope(kDevice);
             fakeDriverReset();
             fakeDriverSetResult(DRV_GET_CAPTURE_STATE, 2);
             scope.autoset(cppSettings());
         }},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        const std::vector<FakeCall> c = logOf(road.c), cpp = logOf(road.cpp);
        ASSERT_EQ(cpp.size(), c.size());
        ASSERT_FALSE(c.empty());
        for (size_t i = 0; i < c.size(); ++i)
            EXPECT_TRUE(sameCall(cpp[i], c[i]))
                << "call " << i << ": entry " << cpp[i].entry << " against " << c[i].entry;
    }
}

} // namespace
