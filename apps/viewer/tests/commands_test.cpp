// Commands against the settings model: what a good command changes, and that
// a bad one is refused with a message naming the field and changes nothing.
#include "settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace viewer {
namespace {

struct Good {
    const char *command;
    std::function<bool(const Settings &)> expected;
};

// Named in test output by their text (not dumped as bytes).
void PrintTo(const Good &g, std::ostream *os) { *os << g.command; }

class GoodCommand : public ::testing::TestWithParam<Good> {};

TEST_P(GoodCommand, ChangesWhatItNames) {
    const Settings before = defaultSettings();
    Command c;
    std::string error;
    ASSERT_TRUE(parseCommand(GetParam().command, before, true, c, error)) << error;
    EXPECT_TRUE(GetParam().expected(c.settings)) << GetParam().command;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, GoodCommand,
    ::testing::Values(
        Good{R"({"timebase":0})", [](const Settings &s) { return s.timeBase == 0; }},
        Good{R"({"timebase":24})", [](const Settings &s) { return s.timeBase == 24; }},
        Good{R"({"ch1":{"vdiv":0.01}})",
             [](const Settings &s) { return s.channel[0].voltage == 0; }},
        Good{R"({"ch2":{"vdiv":5}})", [](const Settings &s) { return s.channel[1].voltage == 8; }},
        Good{R"({"ch2":{"vdiv":0.2,"coupling":"ac","enabled":false}})",
             [](const Settings &s) {
                 return s.channel[1].voltage == 4 && s.channel[1].coupling == 0 &&
                        !s.channel[1].enabled && s.channel[0].enabled;
             }},
        // 0 V four divisions up sits at code 256: the top of the screen.
        Good{R"({"ch1":{"position":4}})",
             [](const Settings &s) { return s.channel[0].position == 0; }},
        Good{R"({"ch1":{"position":-3.96875}})",
             [](const Settings &s) { return s.channel[0].position == 255; }},
        Good{R"({"ch1":{"position":0.5}})",
             [](const Settings &s) { return s.channel[0].position == 112; }},
        Good{R"({"trigger":{"source":"ext","slope":"falling","level":-1.5,"position":0}})",
             [](const Settings &s) {
                 return s.triggerSource == 2 && s.slope == 1 && s.level == -1.5 &&
                        s.triggerPosition == 0;
             }},
        Good{R"({"sweep":"single","record":"32k","interpolation":"linear"})",
             [](const Settings &s) {
                 return s.sweep == 2 && s.recordLength == 32 && s.interpolation == 2;
             }},
        Good{R"({"interpolation":"step"})", [](const Settings &s) { return s.interpolation == 0; }},
        Good{R"({"xy":true,"roll":true,"alternate":true,"timebase":19})",
             [](const Settings &s) { return s.xy && s.roll && s.alternate; }},
        Good{R"({"roll":true,"timebase":24})", [](const Settings &s) { return s.roll; }},
        // Software alignment needs a 32K record at the slow time bases.
        Good{R"({"softTrigger":true,"record":"32k","timebase":11})",
             [](const Settings &s) { return s.softTrigger; }},
        Good{R"({"softTrigger":true,"timebase":4})",
             [](const Settings &s) { return s.softTrigger; }},
        Good{
            R"({"generator":{"ch2":{"wave":"triangle","frequency":250e3,"amplitude":0.5,"offset":-0.25,"noise":0.01}}})",
            [](const Settings &s) {
                const Generator &g = s.generator[1];
                return g.wave == 2 && g.frequency == 250e3 && g.amplitude == 0.5 &&
                       g.offset == -0.25 && g.noise == 0.01 && s.generator[0].wave == 0;
            }},
        Good{R"({"generator":{"ch1":{"wave":"square","duty":25}}})",
             [](const Settings &s) { return s.generator[0].duty == 25; }},
        // What the screen makes of the records.
        Good{R"({"cursors":{"time":{"on":true,"a":-1e-3,"b":2e-3},"math":{"on":true,"b":-0.5}}})",
             [](const Settings &s) {
                 return s.cursors.time.on && s.cursors.time.a == -1e-3 &&
                        s.cursors.time.b == 2e-3 && s.cursors.volts[kMathTrace].on &&
                        s.cursors.volts[kMathTrace].b == -0.5 && !s.cursors.volts[0].on;
             }},
        Good{R"({"math":{"on":true,"operation":"multiply","vdiv":0.5,"position":-1}})",
             [](const Settings &s) {
                 return s.math.on && s.math.operation == kMathMultiply && s.math.voltage == 5 &&
                        s.math.position == 160;
             }},
        Good{
            R"({"spectrum":{"on":true,"source":"math","window":"flattop","frequency":"log","only":true}})",
            [](const Settings &s) {
                const SpectrumSettings &f = s.spectrum;
                return f.on && f.source == kMathTrace && f.window == kFlatTopWindow &&
                       f.logFrequency && f.only;
            }},
        Good{R"({"persistence":{"mode":"infinite","seconds":0.05}})",
             [](const Settings &s) {
                 return s.persistence.mode == kPersistenceInfinite && s.persistence.seconds == 0.05;
             }},
        Good{R"({"zoom":{"factor":1000,"pan":-100}})",
             [](const Settings &s) { return s.zoom.factor == 1000 && s.zoom.pan == -100; }},
        Good{R"({"average":256,"measurements":true})",
             [](const Settings &s) { return s.average == 256 && s.measurements; }},
        Good{R"({"running":false,"history":99})",
             [](const Settings &s) { return s.history == 99; }},
        // Defaults first, then the command's own fields.
        Good{R"({"timebase":3,"action":"defaults"})",
             [](const Settings &s) {
                 Settings d = defaultSettings();
                 d.timeBase = 3;
                 return settingsToJson(s) == settingsToJson(d);
             }},
        // An action leaves the settings as they are.
        Good{R"({"action":"autoset"})", [](const Settings &s) {
                 return settingsToJson(s) == settingsToJson(defaultSettings());
             }}));

struct Bad {
    const char *command;
    const char *message; // a part of the error
};

void PrintTo(const Bad &b, std::ostream *os) { *os << b.command; }

class BadCommand : public ::testing::TestWithParam<Bad> {};

TEST_P(BadCommand, IsRefusedWithItsReason) {
    const Settings before = defaultSettings();
    Command c;
    c.settings.timeBase = 99; // untouched on refusal
    std::string error;
    EXPECT_FALSE(parseCommand(GetParam().command, before, true, c, error));
    EXPECT_NE(error.find(GetParam().message), std::string::npos)
        << GetParam().command << " gave: " << error;
    EXPECT_EQ(c.settings.timeBase, 99);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, BadCommand,
    ::testing::Values(
        Bad{"", "not JSON"}, Bad{"{\"timebase\":", "not JSON"}, Bad{"[1]", "must be an object"},
        Bad{"{}", "empty"}, Bad{"null", "must be an object"},
        Bad{R"({"timebase":25})", "timebase: 25 is outside 0 .. 24"},
        Bad{R"({"timebase":-1})", "timebase: -1"}, Bad{R"({"timebase":1.5})", "whole number"},
        Bad{R"({"timebase":"1ms"})", "whole number"},
        Bad{R"({"ch1":{"vdiv":0.3}})", "ch1.vdiv: 0.3 V is not a range"},
        Bad{R"({"ch1":{"vdiv":"1V"}})", "ch1.vdiv: must be volts per division"},
        Bad{R"({"ch1":{"vdiv":0}})", "not a range"},
        Bad{R"({"ch2":{"coupling":"DC"}})", "ch2.coupling: \"DC\" is not one of ac, dc, gnd"},
        Bad{R"({"ch2":{"enabled":1}})", "ch2.enabled: must be true or false"},
        Bad{R"({"ch1":{"position":4.1}})", "ch1.position: 4.1 is outside"},
        Bad{R"({"ch1":{"position":-4}})", "ch1.position"},
        Bad{R"({"ch3":{"vdiv":1}})", "ch3: unknown field"},
        Bad{R"({"ch1":{"gain":1}})", "ch1.gain: unknown field"},
        Bad{R"({"trigger":{"level":41}})", "trigger.level: 41 is outside -40 .. 40 V"},
        Bad{R"({"trigger":{"level":null}})", "trigger.level: must be a number"},
        Bad{R"({"trigger":{"position":101}})", "trigger.position: 101"},
        Bad{R"({"trigger":{"source":2}})", "trigger.source: must be one of ch1, ch2, ext"},
        Bad{R"({"trigger":"ch1"})", "trigger: must be an object"},
        Bad{R"({"sweep":"once"})", "sweep"}, Bad{R"({"record":"16k"})", "record"},
        Bad{R"({"interpolation":"cubic"})", "interpolation"},
        Bad{R"({"softTrigger":true,"timebase":8})", "softTrigger: needs a 32K record"},
        Bad{R"({"softTrigger":true,"timebase":12})", "softTrigger"},
        // Roll only where a step keeps the pace and the records are sampled.
        Bad{R"({"roll":true,"timebase":0})", "roll: needs time base 19"},
        Bad{R"({"roll":true,"timebase":10})", "roll: needs time base 19"},
        Bad{R"({"roll":true,"timebase":18})", "roll: needs time base 19"},
        Bad{R"({"generator":{"ch1":{"frequency":-1}}})", "generator.ch1.frequency: -1 is outside"},
        Bad{R"({"generator":{"ch1":{"amplitude":1e300}}})", "generator.ch1.amplitude"},
        Bad{R"({"generator":{"ch1":{"wave":"pulse"}}})", "generator.ch1.wave"},
        Bad{R"({"generator":{"ch3":{}}})", "generator.ch3: unknown field"},
        Bad{R"({"action":"reboot"})", "action: \"reboot\" is not one of"},
        Bad{R"({"generator":{"ch1":{"duty":100}}})", "generator.ch1.duty: must lie above 0"},
        Bad{R"({"generator":{"ch1":{"duty":0}}})", "generator.ch1.duty"},
        Bad{R"({"cursors":{"time":{"a":1e3}}})", "cursors.time.a: 1000 is outside -100 .. 100 s"},
        Bad{R"({"cursors":{"ch3":{"on":true}}})", "cursors.ch3: unknown field"},
        Bad{R"({"cursors":{"ch1":{"on":1}}})", "cursors.ch1.on: must be true or false"},
        Bad{R"({"math":{"operation":"divide"}})", "math.operation: \"divide\" is not one of add"},
        Bad{R"({"math":{"vdiv":3}})", "math.vdiv: 3 V is not a range"},
        Bad{R"({"spectrum":{"window":"blackman"}})", "spectrum.window"},
        Bad{R"({"spectrum":{"source":"ext"}})", "spectrum.source"},
        Bad{R"({"persistence":{"seconds":0}})", "persistence.seconds: 0 is outside 0.05 .. 10"},
        Bad{R"({"persistence":{"mode":"long"}})", "persistence.mode"},
        Bad{R"({"zoom":{"factor":0.5}})", "zoom.factor: 0.5 is outside 1 .. 1000"},
        Bad{R"({"zoom":{"pan":"left"}})", "zoom.pan: must be a number"},
        Bad{R"({"average":0})", "average: 0 is outside 1 .. 256"},
        Bad{R"({"average":257})", "average: 257"},
        Bad{R"({"history":100})", "history: 100 is outside 0 .. 99"},
        // A setup is a whole setting, sent alone, without the run state.
        Bad{R"({"setup":{"running":false}})", "setup.running: unknown field"},
        Bad{R"({"setup":{"history":2}})", "setup.history: unknown field"},
        Bad{R"({"setup":{"action":"run"}})", "setup.action: unknown field"},
        Bad{R"({"setup":{"timebase":3},"xy":true})", "setup: comes alone"},
        Bad{R"({"setup":[]})", "setup: must be an object"},
        Bad{R"({"setup":{"roll":true,"timebase":3}})", "roll: needs time base 19"},
        // A key given twice stands for no one value.
        Bad{R"({"timebase":3,"timebase":20})", "\"timebase\" is given twice"},
        Bad{R"({"ch1":{"vdiv":1,"vdiv":2}})", "\"vdiv\" is given twice"},
        Bad{R"({"ch1":{"vdiv":1},"ch1":{"position":1}})", "\"ch1\" is given twice"},
        // The whole command is refused when one field is bad.
        Bad{R"({"timebase":3,"ch1":{"vdiv":7}})", "ch1.vdiv"}));

TEST(Commands, GeneratorsNeedTheSimulatedInstrument) {
    Command c;
    std::string error;
    EXPECT_FALSE(parseCommand(R"({"generator":{"ch1":{"frequency":10}}})", defaultSettings(), false,
                              c, error));
    EXPECT_NE(error.find("not the simulated instrument"), std::string::npos) << error;
}

// A saved setup gives the same setting whatever the setting before it, the
// run state kept.
TEST(Commands, ASetupIsAppliedToTheDefaults) {
    Settings saved = defaultSettings();
    Command c;
    std::string error;
    ASSERT_TRUE(
        parseCommand(R"({"timebase":20,"roll":true,"math":{"on":true},"zoom":{"factor":5}})", saved,
                     true, c, error))
        << error;
    nlohmann::json setup = settingsToJson(c.settings);
    setup.erase("running");
    setup.erase("history");
    Settings elsewhere = defaultSettings();
    ASSERT_TRUE(parseCommand(R"({"timebase":3,"xy":true,"running":false,"average":8})", elsewhere,
                             true, c, error))
        << error;
    elsewhere = c.settings;
    Command loaded;
    ASSERT_TRUE(
        parseCommand(nlohmann::json{{"setup", setup}}.dump(), elsewhere, true, loaded, error))
        << error;
    nlohmann::json expected = setup, got = settingsToJson(loaded.settings);
    EXPECT_FALSE(loaded.settings.running) << "the run state is the setting's before";
    got.erase("running");
    got.erase("history");
    EXPECT_EQ(got, expected);
    // Fields a setup leaves out take the defaults, not the values before it.
    ASSERT_TRUE(parseCommand(R"({"setup":{"timebase":5}})", elsewhere, true, loaded, error))
        << error;
    EXPECT_FALSE(loaded.settings.xy);
    EXPECT_EQ(loaded.settings.average, 1);
    EXPECT_EQ(loaded.autosetFields, (1u << kAutosetFieldCount) - 1);
}

TEST(Commands, SettingsReadBackAsTheyAreCommanded) {
    Settings s = defaultSettings();
    Command c;
    std::string error;
    ASSERT_TRUE(parseCommand(R"({"ch1":{"vdiv":0.05,"position":-1.5},"trigger":{"level":0.25},)"
                             R"("cursors":{"time":{"on":true,"a":-0.1234567891,"b":3e-9}},)"
                             R"("math":{"on":true,"vdiv":0.02,"position":1.25},)"
                             R"("zoom":{"factor":3.7,"pan":-0.3},"persistence":{"seconds":0.7}})",
                             s, true, c, error))
        << error;
    const nlohmann::json j = settingsToJson(c.settings);
    EXPECT_DOUBLE_EQ(j["ch1"]["vdiv"].get<double>(), 0.05);
    EXPECT_DOUBLE_EQ(j["ch1"]["position"].get<double>(), -1.5);
    EXPECT_DOUBLE_EQ(j["trigger"]["level"].get<double>(), 0.25);
    // What the page reads back is a command that changes nothing.
    Command again;
    ASSERT_TRUE(parseCommand(j.dump(), c.settings, true, again, error)) << error;
    EXPECT_EQ(settingsToJson(again.settings), j);
}

} // namespace
} // namespace viewer
