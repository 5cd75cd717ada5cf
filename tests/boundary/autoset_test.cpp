// Autoset through the library's export and the test driver. The driver plays a
// signal per channel that depends on what it was last sent: the span in codes
// on the voltage code and time base, the period in raw samples on the time
// base. Tests state signals and check the trials the library ran for them.
#include "fake.hpp"

#include "DSOVESKUSB_driver.h"
#include "SDKVESKDLL.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

using fake::Step;

constexpr uint32_t kDev = 0x5EED;
constexpr uint32_t kOffsetExtra = 0xA1B2C3D4;

// One channel's signal: a square wave around code 128, or a single falling
// edge at raw sample 5000 when it has no period at that time base.
struct ChannelSignal {
    double (*span)(uint16_t voltageCode, uint16_t timeBase);
    std::map<uint16_t, uint32_t> rawPeriod; // by time base; absent: no period
};

// A span that doubles with each lower voltage code (code 8: base).
double doubling(double base, uint16_t code) { return std::ldexp(base, 8 - int(code)); }

double wide(uint16_t code, uint16_t) { return doubling(100, code); }

struct Scene {
    ChannelSignal channel[2];
};

void fillChannel(const ChannelSignal &signal, uint16_t voltageCode, uint16_t timeBase,
                 uint16_t *buffer, uint32_t entries) {
    const int span = std::clamp(int(signal.span(voltageCode, timeBase)), 0, 254);
    const int low = 128 - span / 2;
    const int high = low + span;
    auto period = signal.rawPeriod.find(timeBase);
    for (uint32_t i = 0; i < entries; ++i) {
        const bool isHigh =
            period == signal.rawPeriod.end() ? i < 5000 : i % period->second < period->second / 2;
        buffer[i] = static_cast<uint16_t>(isHigh ? high : low);
    }
}

void fillScene(void *context, const FakeDeviceState *state, uint16_t *ch1, uint16_t *ch2,
               uint32_t entries) {
    const Scene &scene = *static_cast<const Scene *>(context);
    fillChannel(scene.channel[0], state->ch1Voltage, state->acq.TimeBase, ch1, entries);
    fillChannel(scene.channel[1], state->ch2Voltage, state->acq.TimeBase, ch2, entries);
}

// What one trial capture sent and read, from the driver's log.
struct Trial {
    uint16_t source;
    uint16_t timeBase;
    uint16_t ch1Voltage;
    uint16_t ch2Voltage;
};

std::vector<Trial> trials() {
    std::vector<Trial> out;
    uint16_t ch1 = 0, ch2 = 0;
    for (const FakeCall &c : fake::calls()) {
        if (c.entry == DRV_SET_VOLTAGE_AND_COUPLING) {
            ch1 = static_cast<uint16_t>(c.args[0]);
            ch2 = static_cast<uint16_t>(c.args[1]);
        } else if (c.entry == DRV_READ_DATA) {
            out.push_back({c.acq.TriggerSource, c.acq.TimeBase, ch1, ch2});
        }
    }
    return out;
}

std::vector<uint16_t> timeBasesOf(const std::vector<Trial> &list, uint16_t source) {
    std::vector<uint16_t> out;
    for (const Trial &t : list) {
        if (t.source == source) out.push_back(t.timeBase);
    }
    return out;
}

class Autoset : public fake::DriverTest {
  protected:
    AcquisitionSettings acq{1, 0, 3, 50, 10, 1};
    AutosetSettings settings{0x1234, 0, 0, 0, 0, 0, 0, 0, 0};
    TriggerSettings trigger{21, 22, 23, 0, 25};
    OffsetSettings offsets{1, 2, 3, 4, 5};
    Scene scene{{{wide, {}}, {wide, {}}}};

    uint16_t run() {
        fakeDriverSetReadFill(fillScene, &scene);
        return sdAutoset(kDev, &acq, &settings, &trigger, &offsets, kOffsetExtra);
    }
};

void expectFinalOffsets(const OffsetSettings &o) {
    EXPECT_EQ(o.Ch1Position, 64);
    EXPECT_EQ(o.Ch2Position, 192);
    EXPECT_EQ(o.Ch1TriggerLevel, 64);
    EXPECT_EQ(o.Ch2TriggerLevel, 192);
    EXPECT_EQ(o.ExtTriggerLevel, 128);
}

TEST_F(Autoset, BothChannelsOffOnlyFetchesTheReadValues) {
    settings = {0x1234, 1, 2, 3, 4, 0x55, 0x66, 0, 0};
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(fake::steps(), (std::vector<Step>{{DRV_GET_READ_PARAMS, {}}}));
    EXPECT_EQ(settings.Reserved, 0x1234);
    EXPECT_EQ(settings.Ch1Voltage, 6);
    EXPECT_EQ(settings.Ch2Voltage, 6);
    EXPECT_EQ(settings.Ch1TimeBase, 8);
    EXPECT_EQ(settings.Ch2TimeBase, 8);
    EXPECT_EQ(settings.Ch1InGND, 0x55);
    EXPECT_EQ(settings.Ch2InGND, 0x66);
    EXPECT_EQ(settings.Ch1Enabled, 0);
    EXPECT_EQ(settings.Ch2Enabled, 0);
    expectFinalOffsets(offsets);
    // No stage ran: source and time base as they were.
    EXPECT_EQ(acq.TriggerSource, 1);
    EXPECT_EQ(acq.ChannelMode, 2);
    EXPECT_EQ(acq.TimeBase, 3);
    EXPECT_EQ(acq.TriggerPosition, 0);
    EXPECT_EQ(acq.RecordLength, 10);
    EXPECT_EQ(acq.AlternateTrigger, 0);
}

// The driver entries of one trial, variant queries of the exports included.
std::vector<Step> trialSteps(uint16_t ch1V, uint16_t ch2V, uint16_t source, bool alternative,
                             uint32_t captureWord, uint32_t first, uint32_t second) {
    return {{DRV_SET_VOLTAGE_AND_COUPLING, {ch1V, ch2V, 1, 1, source}},
            {DRV_SET_OFFSET, {ch1V, ch2V, source, kOffsetExtra}},
            {DRV_QUERY_VARIANT, {}},
            alternative ? Step{DRV_SET_TRIGGER_AND_SAMPLE_RATE_ALT, {25, 23, 0, 0, 0, 2}}
                        : Step{DRV_SET_TRIGGER_AND_SAMPLE_RATE, {25}},
            {DRV_SET_FILT, {21, 22, 23}},
            {DRV_CAPTURE_START, {}},
            {DRV_TRIGGER_ENABLED, {}},
            {DRV_QUERY_VARIANT, {}},
            {alternative ? DRV_FORCE_TRIGGER_ALT : DRV_FORCE_TRIGGER, {}},
            {FAKE_SLEEP, {50}},
            {DRV_GET_CAPTURE_STATE, {}},
            {DRV_READ_DATA, {captureWord, first, second}},
            {DRV_CAPTURE_START, {}},
            {DRV_TRIGGER_ENABLED, {}}};
}

// Channel 1 alone: its gain stage settles at code 8 in two trials, then its
// time-base stage finds the period in range in all five passes.
TEST_F(Autoset, TrialsSendTheFullSettingInOrderAndReadBothChannels) {
    for (uint16_t variant : {0, 1}) {
        SCOPED_TRACE(variant);
        fakeDriverReset();
        fakeDriverSetResult(DRV_QUERY_VARIANT, variant);
        fakeDriverSetCaptureWord(0xCAFEBABE);
        // A read value whose low 16 bits are 255 reaches the read as 0.
        fakeDriverSetReadParams(0x00AB00FF, 0x1FF);
        acq = {1, 0, 3, 50, 32, 1};
        settings = {0x1234, 0, 0, 0, 0, 0, 0x66, 1, 0};
        offsets = {1, 2, 3, 4, 5};
        scene.channel[0] = {wide, {{9, 1000}}};
        EXPECT_EQ(run(), 1);

        const bool alternative = variant == 1;
        std::vector<Step> expected = {
            {DRV_GET_READ_PARAMS, {}},
            {DRV_QUERY_VARIANT, {}},
            alternative ? Step{DRV_SET_TRIGGER_AND_SAMPLE_RATE_ALT, {25, 23, 0, 0, 0, 2}}
                        : Step{DRV_SET_TRIGGER_AND_SAMPLE_RATE, {25}},
            {DRV_SET_FILT, {21, 22, 23}},
            {DRV_SET_OFFSET, {6, 6, 0, kOffsetExtra}}};
        for (int trial = 0; trial < 7; ++trial) {
            auto steps = trialSteps(8, 6, 0, alternative, 0xCAFEBABE, 0, 0x1FF);
            expected.insert(expected.end(), steps.begin(), steps.end());
        }
        EXPECT_EQ(fake::steps(), expected);

        // The gain stage's setting goes out at time base 10; its trials run at
        // 9 and 18, the time-base stage's at 9. Every offset sent and handed
        // to a read is 128, and the read sees the record-length code.
        auto log = fake::calls();
        EXPECT_EQ(log[2].acq.TimeBase, 10);
        EXPECT_EQ(timeBasesOf(trials(), 0), (std::vector<uint16_t>{9, 18, 9, 9, 9, 9, 9}));
        for (const FakeCall &c : log) {
            if (c.hasOffsets) {
                EXPECT_EQ(c.offsets.Ch1Position, 128);
                EXPECT_EQ(c.offsets.Ch2Position, 128);
                EXPECT_EQ(c.offsets.Ch1TriggerLevel, 128);
                EXPECT_EQ(c.offsets.Ch2TriggerLevel, 128);
                EXPECT_EQ(c.offsets.ExtTriggerLevel, 128);
                if (c.entry == DRV_SET_OFFSET) {
                    EXPECT_EQ(c.pointers[2], &offsets);
                }
            }
            if (c.hasAcq) {
                EXPECT_EQ(c.acq.RecordLength, 1);
                EXPECT_EQ(c.acq.ChannelMode, 2);
                EXPECT_EQ(c.acq.TriggerPosition, 0);
                EXPECT_EQ(c.acq.AlternateTrigger, 0);
                EXPECT_EQ(c.pointers[2], &acq);
            }
        }

        // Final records.
        expectFinalOffsets(offsets);
        EXPECT_EQ(acq.TriggerSource, 0);
        EXPECT_EQ(acq.ChannelMode, 2);
        EXPECT_EQ(acq.TimeBase, 9);
        EXPECT_EQ(acq.TriggerPosition, 0);
        EXPECT_EQ(acq.RecordLength, 32);
        EXPECT_EQ(acq.AlternateTrigger, 0);
        EXPECT_EQ(settings.Reserved, 0x1234);
        EXPECT_EQ(settings.Ch1Voltage, 8);
        EXPECT_EQ(settings.Ch2Voltage, 6);
        EXPECT_EQ(settings.Ch1TimeBase, 8);
        EXPECT_EQ(settings.Ch2TimeBase, 8);
        EXPECT_EQ(settings.Ch1InGND, 0);
        EXPECT_EQ(settings.Ch2InGND, 0x66);
        EXPECT_EQ(settings.Ch1Enabled, 1);
        EXPECT_EQ(settings.Ch2Enabled, 0);
    }
}

// A grounded channel measures the ground fill, whatever its input shows.
TEST_F(Autoset, GroundedChannelHasNoSignalAfterEighteenTrials) {
    settings = {0, 0, 0, 0, 0, 0x100, 0, 1, 0};
    scene.channel[0] = {[](uint16_t code, uint16_t) { return doubling(200, code); }, {{9, 1000}}};
    EXPECT_EQ(run(), 1);
    const auto list = trials();
    ASSERT_EQ(list.size(), 18u);
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i].source, 0);
        EXPECT_EQ(list[i].timeBase, i % 2 ? 18 : 9);
        EXPECT_EQ(list[i].ch1Voltage, 8 - i / 2);
        EXPECT_EQ(list[i].ch2Voltage, 6);
    }
    EXPECT_EQ(settings.Ch1Voltage, 6);
    EXPECT_EQ(settings.Ch1TimeBase, 12);
    EXPECT_EQ(settings.Ch1Enabled, 0);
    EXPECT_EQ(settings.Ch1InGND, 0x100);
    EXPECT_EQ(acq.TimeBase, 18);
}

// The gain stage of each channel in turn, with the other channel on and loud,
// so that a stage that measured the wrong area would settle at once. Enabled
// fields of 2 run the gain stages only.
TEST_F(Autoset, GainStageKeepsTheFirstCodeThatSpansMoreThan64) {
    struct Case {
        const char *name;
        double (*span)(uint16_t code, uint16_t timeBase);
        size_t trials;
        uint16_t voltage, timeBase, enabled;
    } cases[] = {
        {"wide at code 8", wide, 2, 8, 8, 2},
        {"64 is not more than 64", [](uint16_t c, uint16_t) { return doubling(64, c); }, 4, 7, 8,
         2},
        {"above 64 from code 6", [](uint16_t c, uint16_t) { return doubling(17, c); }, 6, 6, 8, 2},
        {"the second trial alone settles it",
         [](uint16_t c, uint16_t tb) { return tb == 18 ? doubling(100, c) : 0.0; }, 2, 8, 8, 2},
        {"flat: no signal", [](uint16_t, uint16_t) { return 0.0; }, 18, 6, 12, 0},
        // At code 0 the mean of 20 and 19 is 19, fraction dropped.
        {"mean below 20 at code 0", [](uint16_t, uint16_t tb) { return tb == 18 ? 19.0 : 20.0; },
         18, 6, 12, 0},
        // A live signal that never spans more than 64 keeps code 0.
        {"mean 20 at code 0", [](uint16_t, uint16_t) { return 20.0; }, 18, 0, 8, 2},
        {"small, doubling", [](uint16_t c, uint16_t) { return doubling(40.0 / 256, c); }, 18, 0, 8,
         2},
    };
    for (int channel = 0; channel < 2; ++channel) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << "channel " << channel + 1 << ": " << c.name);
            fakeDriverReset();
            settings = {0, 0, 0, 0, 0, 0, 0, 2, 2};
            scene.channel[channel] = {c.span, {}};
            scene.channel[1 - channel] = {wide, {}};
            run();

            std::vector<Trial> stage;
            for (const Trial &t : trials()) {
                // Whatever the outcome, no trial sends a code outside 0..8.
                EXPECT_LE(t.ch1Voltage, 8);
                EXPECT_LE(t.ch2Voltage, 8);
                if (t.source == channel) stage.push_back(t);
            }
            ASSERT_EQ(stage.size(), c.trials);
            for (size_t i = 0; i < stage.size(); ++i) {
                EXPECT_EQ(channel == 0 ? stage[i].ch1Voltage : stage[i].ch2Voltage, 8 - i / 2);
            }
            const uint16_t fields[2][3] = {
                {settings.Ch1Voltage, settings.Ch1TimeBase, settings.Ch1Enabled},
                {settings.Ch2Voltage, settings.Ch2TimeBase, settings.Ch2Enabled}};
            EXPECT_EQ(fields[channel][0], c.voltage);
            EXPECT_EQ(fields[channel][1], c.timeBase);
            EXPECT_EQ(fields[channel][2], c.enabled);
            EXPECT_EQ(fields[1 - channel][0], 8);
            EXPECT_EQ(fields[1 - channel][1], 8);
            EXPECT_EQ(fields[1 - channel][2], 2);
        }
    }
}

// Both channels on and wide: two gain trials each, then the time-base stages.
// Raw periods by time base become expanded periods through the library's own
// expansion: raw 1000 at time base 9 (ratio 3.34) is about 3340 entries, raw
// 300 about 1000; raw 2 at time base 1 (ratio 1336) about 2672, raw 4 at time
// base 2 (ratio 666) about 2664, raw 2 there about 1332.
TEST_F(Autoset, TimeBaseStagesStepTowardAPeriodOf2000To5000Entries) {
    struct Case {
        const char *name;
        std::map<uint16_t, uint32_t> ch1RawPeriod, ch2RawPeriod;
        std::vector<uint16_t> ch1TimeBases;
        uint16_t ch1Setting;
        std::vector<uint16_t> ch2TimeBases;
        uint16_t ch2Setting;
    } cases[] = {
        {"no period in any pass", {}, {}, {9, 17, 19, 19, 19}, 24, {9, 16, 19, 19, 19}, 24},
        {"in range at once", {{9, 1000}}, {{9, 1000}}, {9, 9, 9, 9, 9}, 8, {9}, 8},
        // Each stage measures its own channel.
        {"only channel 2 in range", {}, {{9, 1000}}, {9, 17, 19, 19, 19}, 24, {9}, 8},
        {"short, then in range",
         {{9, 300}, {1, 2}},
         {{9, 300}, {2, 4}},
         {9, 1, 1, 1, 1},
         0,
         {9, 2},
         1},
        // Channel 2 goes 8, 1, then would pass below 0: it is held at 0.
        {"short twice, then in range",
         {{9, 300}, {1, 2}},
         {{9, 300}, {2, 2}, {1, 2}},
         {9, 1, 1, 1, 1},
         0,
         {9, 2, 1},
         0},
    };
    for (uint16_t recordLength : {10, 32}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", RecordLength " << recordLength);
            fakeDriverReset();
            acq = {1, 0, 3, 50, recordLength, 1};
            settings = {0, 0, 0, 0, 0, 0, 0, 1, 1};
            scene.channel[0] = {wide, c.ch1RawPeriod};
            scene.channel[1] = {wide, c.ch2RawPeriod};
            EXPECT_EQ(run(), 1);

            const auto list = trials();
            ASSERT_EQ(list.size(), 4 + c.ch1TimeBases.size() + c.ch2TimeBases.size());
            std::vector<uint16_t> ch1Stage = timeBasesOf({list.begin() + 4, list.end()}, 0);
            std::vector<uint16_t> ch2Stage = timeBasesOf({list.begin() + 4, list.end()}, 1);
            EXPECT_EQ(ch1Stage, c.ch1TimeBases);
            EXPECT_EQ(ch2Stage, c.ch2TimeBases);
            EXPECT_EQ(settings.Ch1TimeBase, c.ch1Setting);
            EXPECT_EQ(settings.Ch2TimeBase, c.ch2Setting);
            EXPECT_EQ(settings.Ch1Voltage, 8);
            EXPECT_EQ(settings.Ch2Voltage, 8);
            EXPECT_EQ(settings.Ch1Enabled, 1);
            EXPECT_EQ(settings.Ch2Enabled, 1);
            // The record keeps the last trial's time base and channel 2 as source.
            EXPECT_EQ(acq.TimeBase, c.ch2TimeBases.back());
            EXPECT_EQ(acq.TriggerSource, 1);
            EXPECT_EQ(acq.RecordLength, recordLength);
        }
    }
}

} // namespace
