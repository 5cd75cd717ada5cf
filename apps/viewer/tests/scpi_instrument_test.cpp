// The viewer as the SCPI engine's instrument, without the SDK: a test thread
// stands in for the acquisition thread, taking the store's settings and
// publishing frames. SCPI's changes are the page's commands and undo nothing
// the page set; :DIGitize takes the first record captured after it asked;
// the frames' records are placed in time as the page's CSV places them, and
// measured over the entries the page's readouts measure.
#include "sample_span.h"
#include "scpi/kit_measures.h"
#include "scpi/record_geometry.h"
#include "scpi_instrument.h"
#include "scpi_settings.h"
#include "shown_record.h"

#include "SDKVESKDLL_units.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace viewer {
namespace {

using namespace std::chrono_literals;

struct Rig {
    Rig() : store(defaultSettings(), true), scope(store, hub, calls, 0, defaultSettings()) {}
    // A frame of the records captured with the settings the store holds now.
    void capture(bool triggered = true) {
        const SettingsStore::Snapshot taken = store.take();
        auto c = std::make_shared<Capture>();
        c->sequence = ++frames;
        c->settingsVersion = taken.version;
        c->triggered = triggered;
        auto f = std::make_shared<Frame>();
        f->number = frames;
        f->capture = c;
        hub.publish(f);
    }
    SettingsStore store;
    FrameHub hub;
    SdkCalls calls;
    ScpiInstrument scope;
    uint64_t frames = 0;
};

TEST(ScpiSettings, EachChangeIsThePagesCommandForIt) {
    const struct {
        const char *what;
        void (*change)(scpi::ScopeSettings &);
        const char *command;
    } cases[] = {
        {"V/div", [](scpi::ScopeSettings &s) { s.channel[1].voltageCode = 4; },
         R"({"ch2":{"vdiv":0.2}})"},
        {"position", [](scpi::ScopeSettings &s) { s.channel[0].position = 100; },
         R"({"ch1":{"position":0.875}})"},
        {"display and coupling",
         [](scpi::ScopeSettings &s) {
             s.channel[0].display = false;
             s.channel[0].coupling = scpi::Coupling::Ground;
         },
         R"({"ch1":{"coupling":"gnd","enabled":false}})"},
        {"trigger",
         [](scpi::ScopeSettings &s) {
             s.triggerSource = scpi::TriggerSource::External;
             s.slope = scpi::Slope::Falling;
             s.triggerLevel = -1.25;
             s.triggerPosition = 10;
         },
         R"({"trigger":{"level":-1.25,"position":10,"slope":"falling","source":"ext"}})"},
        {"acquisition",
         [](scpi::ScopeSettings &s) {
             s.timeBase = 20;
             s.recordLength = 32;
             s.interpolation = scpi::Interpolation::Linear;
             s.sweep = scpi::Sweep::Normal;
             s.roll = true;
         },
         R"({"interpolation":"linear","record":"32k","roll":true,"sweep":"normal","timebase":20})"},
        {"nothing", [](scpi::ScopeSettings &) {}, "{}"},
    };
    for (const auto &c : cases) {
        SettingsStore store(defaultSettings(), true);
        const scpi::ScopeSettings before = engineSettings(store.settings());
        scpi::ScopeSettings after = before;
        c.change(after);
        const nlohmann::json command = commandFor(before, after);
        EXPECT_EQ(command.dump(), c.command) << c.what;
        if (command.empty()) continue; // the page refuses an empty command: none is sent
        std::string error;
        ASSERT_TRUE(store.command(command.dump(), error)) << c.what << ": " << error;
        const scpi::ScopeSettings applied = engineSettings(store.settings());
        EXPECT_EQ(commandFor(after, applied).dump(), "{}") << c.what;
    }
}

TEST(ScpiInstrument, AChangeUndoesNothingThePageSetMeanwhile) {
    Rig rig;
    std::string why;
    ASSERT_TRUE(rig.scope.update(
        [&](scpi::ScopeSettings &s) {
            // The page, while SCPI's change is being made.
            std::string error;
            ASSERT_TRUE(rig.store.command(R"({"timebase":12,"ch1":{"vdiv":5}})", error));
            s.channel[1].voltageCode = 3;
        },
        why));
    const Settings s = rig.store.settings();
    EXPECT_EQ(s.timeBase, 12);
    EXPECT_EQ(s.channel[0].voltage, 8);
    EXPECT_EQ(s.channel[1].voltage, 3);
}

TEST(ScpiInstrument, TheChecksOfThePageRefuseAChangeWhole) {
    Rig rig;
    std::string why;
    EXPECT_FALSE(rig.scope.update(
        [](scpi::ScopeSettings &s) {
            s.channel[0].voltageCode = 2;
            s.roll = true; // at time base 13
        },
        why));
    EXPECT_NE(why.find("roll"), std::string::npos) << why;
    EXPECT_EQ(rig.store.settings().channel[0].voltage, 6);
}

TEST(ScpiInstrument, ResetKeepsTheGeneratorsAndRuns) {
    Rig rig;
    std::string error;
    ASSERT_TRUE(rig.store.command(
        R"({"action":"stop","timebase":20,"generator":{"ch1":{"frequency":5000}}})", error));
    rig.scope.reset();
    const Settings s = rig.store.settings();
    EXPECT_TRUE(s.running);
    EXPECT_EQ(s.timeBase, defaultSettings().timeBase);
    EXPECT_EQ(s.generator[0].frequency, 5000);
}

TEST(ScpiInstrument, DigitizeTakesTheFirstRecordCapturedAfterIt) {
    Rig rig;
    rig.capture(); // a record from before: not the one asked for
    std::thread acquisition([&] {
        std::this_thread::sleep_for(20ms);
        rig.capture(false);
    });
    EXPECT_EQ(rig.scope.digitize(5s), scpi::CaptureResult::Forced);
    acquisition.join();
    EXPECT_EQ(rig.scope.heldRecord()->sequence, 2u);
    EXPECT_EQ(rig.scope.runState(), scpi::RunState::Stopped);
    EXPECT_EQ(rig.scope.triggerStatus(), scpi::TriggerStatus::Stopped);
}

TEST(ScpiInstrument, DigitizeInSingleSweepArmsASingleCapture) {
    Rig rig;
    rig.scope.setRunState(scpi::RunState::Single);
    std::thread acquisition([&] {
        std::this_thread::sleep_for(20ms);
        const SettingsStore::Snapshot taken = rig.store.take();
        rig.store.finishSingle(taken.runEpoch); // as the acquisition thread ends one
        rig.capture();
    });
    EXPECT_EQ(rig.scope.digitize(5s), scpi::CaptureResult::Captured);
    acquisition.join();
    EXPECT_EQ(rig.store.settings().sweep, kSingleSweep); // Run would have left it
    EXPECT_EQ(rig.scope.runState(), scpi::RunState::Stopped);
}

TEST(ScpiInstrument, NoRecordAndNoAnswerIsNoInstrument) {
    Rig rig;
    rig.calls.close(); // the acquisition thread is gone
    EXPECT_EQ(rig.scope.digitize(10ms), scpi::CaptureResult::NoInstrument);
    EXPECT_FALSE(rig.scope.selfTest());
    EXPECT_EQ(rig.scope.heldRecord(), nullptr);
}

TEST(ScpiInstrument, WaitingUntilARecordOfTheSettingsInForce) {
    Rig rig;
    EXPECT_EQ(rig.scope.triggerStatus(), scpi::TriggerStatus::Waiting);
    rig.capture();
    EXPECT_EQ(rig.scope.triggerStatus(), scpi::TriggerStatus::Triggered);
    std::string why;
    ASSERT_TRUE(rig.scope.update([](scpi::ScopeSettings &s) { s.timeBase = 12; }, why));
    EXPECT_EQ(rig.scope.triggerStatus(), scpi::TriggerStatus::Waiting);
    rig.capture(false);
    EXPECT_EQ(rig.scope.triggerStatus(), scpi::TriggerStatus::Forced);
}

TEST(ScpiInstrument, AutosetWaitsForTheAcquisitionThreadToServeIt) {
    Rig rig;
    std::thread acquisition([&] {
        std::this_thread::sleep_for(20ms);
        uint64_t asked = 0;
        for (const auto &a : rig.store.take().actions)
            if (a.action == Action::Autoset) asked = a.version;
        AutosetOutcome chosen;
        chosen.result.Ch1Voltage = 2;
        rig.store.finishAutoset(asked, chosen);
    });
    std::string why;
    EXPECT_TRUE(rig.scope.autoset(why)) << why;
    acquisition.join();
    EXPECT_EQ(rig.store.settings().channel[0].voltage, 2);
}

// A record as the acquisition thread keeps it: the whole expanded records,
// the entries from span.first to span.end holding samples, channel 1 a ramp.
Capture captureOf(const AcquisitionSettings &acq, uint16_t interpolation) {
    Capture c;
    c.acq = acq;
    c.span = expandedSamples(acq, interpolation);
    c.interval = sduSampleInterval(&acq, SDU_EXPANDED_RECORD);
    c.triggerEntry = sduTriggerIndex(&acq, SDU_EXPANDED_RECORD);
    sduScreenWindow(&acq, &c.windowFirst, &c.windowCount);
    const uint32_t entries = sduRecordEntries(&acq, SDU_EXPANDED_RECORD);
    for (int k = 0; k < 2; ++k)
        for (uint32_t i = 0; i < entries; ++i)
            c.records[k].push_back(static_cast<uint16_t>(k ? 128 : i % 200 + 20));
    return c;
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The preamble's rule, seconds = (entry - x reference) * x increment, gives the
// CSV's time of each entry bit for bit, and the measures cover the entries
// the page's readouts measure.
TEST(ShownRecord, EntriesInTimeAsTheCsvAndMeasuredAsTheReadouts) {
    const struct {
        const char *what;
        AcquisitionSettings acq;
        uint16_t interpolation;
        bool partial; // the kit's rules place only part of the record
    } cases[] = {
        {"10K at 1 ms/div", {0, 2, 16, 50, 10, 0}, 1, false},
        {"32K at 2 us/div", {0, 2, 8, 30, 32, 0}, 1, false},
        {"sin(x)/x at time base 2, trigger at 0 %", {0, 2, 2, 0, 10, 0}, 1, true},
        {"sin(x)/x at time base 0, trigger at 100 %", {1, 2, 0, 100, 10, 0}, 1, true},
    };
    for (const auto &c : cases) {
        const Capture f = captureOf(c.acq, c.interpolation);
        const ShownRecord s = shownRecord(f);
        EXPECT_EQ(s.held->expandedTriggerIndex.has_value(), c.partial) << c.what;
        const scpi::RecordGeometry g = scpi::geometryOf(*s.held, false);
        ASSERT_EQ(s.held->channel[0].expanded.size(), f.span.count()) << c.what;
        for (uint32_t i = 0; i < f.span.count(); ++i)
            ASSERT_TRUE(sameBits((i - g.triggerIndex) * g.interval,
                                 sduEntryTime(&f.acq, SDU_EXPANDED_RECORD, f.span.first + i)))
                << c.what << ", entry " << i;
        uint32_t first = 0, count = 0;
        sduScreenWindow(&f.acq, &first, &count);
        const SampleSpan measured = within(expandedSamples(c.acq, c.interpolation), first, count);
        EXPECT_EQ(s.first + f.span.first, first + measured.first) << c.what;
        EXPECT_EQ(s.count, measured.count()) << c.what;
    }
}

TEST(ShownRecord, AlignedAndRollRecordsCarryTheirOwnTrigger) {
    // Aligned in software: the 10240-entry window's trigger, a 32K record's spacing.
    Capture aligned = captureOf({0, 2, 12, 50, 32, 0}, 1);
    aligned.records[0].resize(SDK_RECORD_10K);
    aligned.records[1].resize(SDK_RECORD_10K);
    aligned.span = {0, SDK_RECORD_10K};
    aligned.softTriggerIndex = aligned.triggerEntry = 5120;
    AcquisitionSettings window = aligned.acq;
    window.RecordLength = 10;
    sduScreenWindow(&window, &aligned.windowFirst, &aligned.windowCount);
    const ShownRecord a = shownRecord(aligned);
    EXPECT_EQ(*a.held->expandedTriggerIndex, 5120);
    EXPECT_EQ(*a.held->expandedInterval, sduSampleInterval(&aligned.acq, SDU_EXPANDED_RECORD));
    EXPECT_EQ(a.first, 120u); // a 10K record's window at 50 %
    EXPECT_EQ(a.count, 10000u);

    // Roll: time 0 at the newest step, all of it on screen.
    // 300 of the 501 entries filled.
    Capture roll;
    roll.acq = {0, 2, 19, 50, 10, 0};
    roll.roll = true;
    roll.interval = 2e-4;
    roll.records[0].assign(SDK_ROLL_LENGTH, 128);
    roll.records[1].assign(SDK_ROLL_LENGTH, 128);
    roll.span = {SDK_ROLL_LENGTH - 300, SDK_ROLL_LENGTH};
    roll.triggerEntry = SDK_ROLL_LENGTH - 1;
    roll.windowCount = SDK_ROLL_LENGTH;
    const ShownRecord r = shownRecord(roll);
    EXPECT_EQ(*r.held->expandedTriggerIndex, 299);
    EXPECT_EQ(*r.held->expandedInterval, 2e-4);
    EXPECT_EQ(r.count, 300u);
}

TEST(ScpiInstrument, MeasuresWhatTheReadoutsMeasure) {
    Rig rig;
    auto c = std::make_shared<Capture>(captureOf({0, 2, 2, 0, 10, 0}, 1));
    c->sequence = 1;
    auto f = std::make_shared<Frame>();
    f->capture = c;
    rig.hub.publish(f);
    const ShownRecord s = shownRecord(*c);
    const scpi::Measures expected =
        scpi::kitMeasures(c->records[0].data() + c->span.first + s.first, s.count,
                          sduSampleInterval(&c->acq, SDU_EXPANDED_RECORD), 6, 128);
    const scpi::Measures m = rig.scope.measure(0);
    EXPECT_TRUE(sameBits(m.frequency, expected.frequency));
    EXPECT_TRUE(sameBits(m.peakToPeak, expected.peakToPeak));
    EXPECT_GT(m.peakToPeak, 0);
}

} // namespace
} // namespace viewer
