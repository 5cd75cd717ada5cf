// The settings store between the server and the acquisition thread: what
// commands, autoset's choice and the end of a single capture leave in it. An
// accepted command stays until a later command, or an autoset asked for
// after it, changes it.
#include "shared_state.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace viewer {
namespace {

void send(SettingsStore &store, const std::string &command) {
    std::string error;
    ASSERT_TRUE(store.command(command, error)) << command << ": " << error;
}

// sdAutoset()'s choice: 2 V/div and 0.5 V/div, channel 1's time-base setting
// 15 (so time base 16 with channel 1 as the trigger), positions 64 and 192.
AutosetOutcome chosen() {
    AutosetOutcome o;
    o.result = {0, 7, 5, 15, 10, 0, 0, 1, 1};
    o.position[0] = 64;
    o.position[1] = 192;
    return o;
}

// The version of the autoset the acquisition thread takes from the store.
uint64_t takeAutoset(SettingsStore &store) {
    for (const auto &a : store.take().actions)
        if (a.action == Action::Autoset) return a.version;
    ADD_FAILURE() << "no autoset queued";
    return 0;
}

TEST(Store, ActionsReachTheAcquisitionThreadOnce) {
    SettingsStore store(defaultSettings(), true);
    send(store, R"({"action":"stop"})");
    EXPECT_FALSE(store.settings().running);
    send(store, R"({"action":"single"})");
    EXPECT_TRUE(store.settings().running);
    EXPECT_EQ(store.settings().sweep, kSingleSweep);
    const auto taken = store.take().actions;
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].action, Action::Stop);
    EXPECT_EQ(taken[1].action, Action::Single);
    EXPECT_LT(taken[0].version, taken[1].version);
    EXPECT_TRUE(store.take().actions.empty());
}

TEST(Store, CommandsSentWhileAutosetRunsStay) {
    SettingsStore store(defaultSettings(), true);
    send(store, R"({"trigger":{"position":30}})");
    send(store, R"({"action":"autoset"})");
    const uint64_t request = takeAutoset(store);
    send(store, R"({"ch1":{"coupling":"ac"},"trigger":{"level":0.7},"record":"32k",)"
                R"("interpolation":"step","timebase":20})");
    store.finishAutoset(request, chosen());
    const Settings s = store.settings();
    EXPECT_EQ(s.channel[0].coupling, 0);
    EXPECT_EQ(s.level, 0.7);
    EXPECT_EQ(s.recordLength, 32);
    EXPECT_EQ(s.interpolation, 0);
    EXPECT_EQ(s.timeBase, 20) << "the time base was commanded after autoset was asked for";
    EXPECT_EQ(s.triggerPosition, 30);
    // What no command set since: autoset's choice.
    EXPECT_EQ(s.channel[0].voltage, 7);
    EXPECT_EQ(s.channel[1].voltage, 5);
    EXPECT_EQ(s.channel[0].position, 64);
    EXPECT_EQ(s.channel[1].position, 192);
}

TEST(Store, AutosetChangesWhatCameBeforeIt) {
    SettingsStore store(defaultSettings(), true);
    send(store, R"({"timebase":3,"ch2":{"vdiv":0.01,"position":1},"trigger":{"source":"ch1"}})");
    send(store, R"({"action":"autoset"})");
    const uint64_t request = takeAutoset(store);
    send(store, R"({"ch1":{"position":-1}})"); // only channel 1's position after it
    store.finishAutoset(request, chosen());
    const Settings s = store.settings();
    EXPECT_EQ(s.timeBase, 16);
    EXPECT_EQ(s.channel[1].voltage, 5);
    EXPECT_EQ(s.channel[1].position, 192);
    EXPECT_EQ(s.channel[0].position, 160);
}

TEST(Store, AutosetTurnsOffModesItsTimeBaseCannotHave) {
    for (const char *mode : {R"({"timebase":13,"record":"32k","softTrigger":true})",
                             R"({"timebase":20,"roll":true})"}) {
        SettingsStore store(defaultSettings(), true);
        send(store, mode);
        send(store, R"({"action":"autoset"})");
        AutosetOutcome fast = chosen();
        fast.result.Ch1TimeBase = 7; // time base 8: neither mode there
        store.finishAutoset(takeAutoset(store), fast);
        EXPECT_EQ(store.settings().timeBase, 8) << mode;
        EXPECT_FALSE(store.settings().softTrigger) << mode;
        EXPECT_FALSE(store.settings().roll) << mode;
    }
}

// A burst of commands with autosets among them, each autoset done some
// commands after it was asked for: the end is the last command's.
TEST(Store, ABurstWithAutosetsEndsAsItsLastCommand) {
    SettingsStore store(defaultSettings(), true);
    std::vector<uint64_t> pending;
    for (int i = 0; i < 200; ++i) {
        if (i % 40 == 20) {
            send(store, R"({"action":"autoset"})");
            pending.push_back(takeAutoset(store));
        }
        send(store, "{\"timebase\":" + std::to_string(11 + i % 13) +
                        ",\"trigger\":{\"position\":" + std::to_string(i % 101) +
                        "},\"ch1\":{\"vdiv\":" + (i % 2 ? "0.5" : "1") + "}}");
        if (!pending.empty() && i % 40 == 27) {
            store.finishAutoset(pending.front(), chosen());
            pending.erase(pending.begin());
        }
    }
    for (uint64_t request : pending)
        store.finishAutoset(request, chosen());
    const Settings s = store.settings();
    EXPECT_EQ(s.timeBase, 11 + 199 % 13);
    EXPECT_EQ(s.triggerPosition, 199 % 101);
    EXPECT_EQ(s.channel[0].voltage, 5);
    EXPECT_EQ(s.channel[1].voltage, 5) << "channel 2's range is autoset's: no command set it";
}

TEST(Store, TheEndOfASingleCaptureKeepsCommandsSentDuringIt) {
    SettingsStore store(defaultSettings(), true);
    send(store, R"({"timebase":23,"action":"single"})");
    const uint64_t epoch = store.take().runEpoch;
    send(store, R"({"ch2":{"coupling":"ac"},"trigger":{"level":0.3}})");
    store.finishSingle(epoch);
    const Settings s = store.settings();
    EXPECT_FALSE(s.running);
    EXPECT_EQ(s.channel[1].coupling, 0);
    EXPECT_EQ(s.level, 0.3);
    EXPECT_EQ(s.timeBase, 23);
}

TEST(Store, ASingleCaptureDoesNotStopASweepStartedSince) {
    for (const char *later :
         {R"({"action":"run"})", R"({"action":"single"})", R"({"sweep":"auto"})"}) {
        SettingsStore store(defaultSettings(), true);
        send(store, R"({"action":"single"})");
        const uint64_t epoch = store.take().runEpoch;
        send(store, later);
        store.finishSingle(epoch);
        EXPECT_TRUE(store.settings().running) << later;
    }
}

TEST(Store, RunAfterSingleReturnsToTheSweepBeforeIt) {
    struct Case {
        const char *before; // the sweep in force before single
        const char *arm;    // how the single sweep comes
        int times;          // armed how often
        uint16_t sweep;     // after Run
    };
    for (const Case &c :
         {Case{R"({"sweep":"normal"})", R"({"action":"single"})", 1, kNormalSweep},
          Case{R"({"sweep":"auto"})", R"({"action":"single"})", 1, kAutoSweep},
          Case{R"({"sweep":"normal"})", R"({"action":"single"})", 2, kNormalSweep},
          Case{R"({"sweep":"normal"})", R"({"sweep":"single"})", 1, kNormalSweep}}) {
        SettingsStore store(defaultSettings(), true);
        send(store, c.before);
        for (int i = 0; i < c.times; ++i)
            send(store, c.arm);
        store.finishSingle(store.take().runEpoch);
        ASSERT_FALSE(store.settings().running) << c.before << c.arm;
        send(store, R"({"action":"run"})");
        EXPECT_TRUE(store.settings().running) << c.before << c.arm;
        EXPECT_EQ(store.settings().sweep, c.sweep) << c.before << c.arm;
    }
}

// The record shown steps back only while stopped: running shows the newest.
TEST(Store, HistoryPointsBackOnlyWhileStopped) {
    SettingsStore store(defaultSettings(), true);
    send(store, R"({"history":5})");
    EXPECT_EQ(store.settings().history, 0) << "running";
    send(store, R"({"action":"stop","history":5})");
    EXPECT_EQ(store.settings().history, 5);
    for (const char *again : {R"({"action":"run"})", R"({"action":"single"})"}) {
        send(store, R"({"action":"stop","history":3})");
        send(store, again);
        EXPECT_EQ(store.settings().history, 0) << again;
    }
}

// Defaults and setups start from the settings the program started with.
TEST(Store, DefaultsAreTheSettingsAtStart) {
    Settings start = defaultSettings();
    start.timeBase = 21;
    start.generator[0].frequency = 50;
    SettingsStore store(start, true);
    send(store, R"({"timebase":3,"generator":{"ch1":{"frequency":7}},"action":"stop"})");
    send(store, R"({"action":"defaults"})");
    EXPECT_EQ(settingsToJson(store.settings()), settingsToJson(start));
    send(store, R"({"action":"stop"})");
    send(store, R"({"setup":{"xy":true}})");
    EXPECT_EQ(store.settings().timeBase, 21);
    EXPECT_TRUE(store.settings().xy);
    EXPECT_FALSE(store.settings().running);
}

// The stopped acquisition thread waits for a command, not for its pause to
// pass (a wait that never woke would hold this test for an hour).
TEST(Store, ACommandWakesAWaitForIt) {
    SettingsStore store(defaultSettings(), true);
    const uint64_t version = store.version();
    std::thread waiter([&] { store.waitForChange(version, std::chrono::hours(1)); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    send(store, R"({"action":"run"})");
    waiter.join();
    store.waitForChange(version, std::chrono::hours(1)); // moved on already: no wait
}

} // namespace
} // namespace viewer
