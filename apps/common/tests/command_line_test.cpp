// The programs' shared options: the values each takes, in the one grammar of
// quantities, and what each refuses.
#include "command_line.h"
#include "failure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace sdk = sdkveskdll;
namespace quantity = sdkveskdll::quantity;
using scopeapp::CommandLine;

struct Parsed {
    scopeapp::SignalOptions signals;
    scopeapp::SettingOptions settings;
    uint32_t device = 0;
    scopeapp::ScreenSize size;
    std::optional<int> status;
};

Parsed parse(std::vector<const char *> args) {
    Parsed p;
    CommandLine line("program", "");
    scopeapp::addSignalOptions(line, p.signals);
    scopeapp::addSettingOptions(line, p.settings);
    scopeapp::addDeviceOption(line, p.device);
    scopeapp::addSizeOption(line, p.size);
    args.insert(args.begin(), "program");
    p.status = line.parse(static_cast<int>(args.size()), args.data());
    return p;
}

TEST(CommandLine, ValuesTakeThePrefixesOfOneGrammar) {
    struct Case {
        std::vector<const char *> args;
        uint16_t timeBase;
        uint16_t ch1Range;
        double level;
    } cases[] = {
        {{"--timebase", "400us", "--vdiv1", "500mV", "--level", "0.0002KV"}, 15, 5, 0.2},
        {{"--timebase", "15", "--vdiv1", "0.5", "--level", "-200mV"}, 15, 5, -0.2},
        {{"--timebase", "0.4ms", "--vdiv1", "5V", "--level", "2.5e-1"}, 15, 8, 0.25},
        {{"--timebase", "4ns", "--vdiv1", "10mV", "--level", "3\xC2\xB5V"}, 0, 0, 3e-6},
        {{"--timebase", "0.4", "--vdiv1", "1V", "--level", "+50nV"}, 24, 6, 5e-8},
        {{"--timebase", "1us", "--timebase", "2"}, 2, 6, 0}, // the last one counts
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args[1]);
        const Parsed p = parse(c.args);
        ASSERT_FALSE(p.status);
        EXPECT_EQ(p.settings.timeBase->index(), c.timeBase);
        EXPECT_EQ(p.settings.range[0].value_or(sdk::VoltsPerDivision()).code(), c.ch1Range);
        EXPECT_EQ(p.settings.level, c.level);
    }
}

// A value goes to the simulator in the shortest text that reads back as the
// same double: no digits lost.
TEST(CommandLine, TheSimulatorGetsEveryDigit) {
    for (const char *factor : {"0.0000001", "0.0012345", "123456789.5", "3"}) {
        SCOPED_TRACE(factor);
        const Parsed p = parse({"--clock", factor, "--noise", "0.0012345"});
        ASSERT_FALSE(p.status);
        EXPECT_EQ(p.signals.clockFactor, std::stod(factor));
        const std::string d = scopeapp::simulatorDescription(p.signals, true) + " ";
        auto item = [&d](const std::string &key) {
            const size_t at = d.find(" " + key + "=") + key.size() + 2;
            return quantity::parseValue(d.substr(at, d.find(' ', at) - at));
        };
        EXPECT_EQ(item("clock"), std::stod(factor)) << d;
        EXPECT_EQ(item("noise"), 0.0012345) << d;
    }
}

TEST(CommandLine, TheSignalsStayWithTheEnvironmentUnlessAnOptionGivesThem) {
    scopeapp::SignalOptions o;
    EXPECT_EQ(scopeapp::simulatorDescription(o, true), "");
    EXPECT_EQ(scopeapp::simulatorDescription(o, false),
              "ch1=sine,1k,3Vpp ch2=square,2.5k,1.2Vpp,noise=10mV");
    const Parsed p = parse(
        {"--ch2", "dc", "--seed", "7", "--instant", "--sim", "notrigger", "--sim", "slowread=5"});
    ASSERT_FALSE(p.status);
    EXPECT_EQ(scopeapp::simulatorDescription(p.signals, true),
              "ch1=sine,1k,3Vpp ch2=dc seed=7 instant notrigger slowread=5");
}

TEST(CommandLine, SizesDevicesAndSettingsTakeTheirRanges) {
    const Parsed p = parse({"--size", "4000x100", "--device", "4294967295", "--position", "100",
                            "--record", "32k", "--soft-trigger", "--trigger-source", "2"});
    ASSERT_FALSE(p.status);
    EXPECT_EQ(p.size.width, 4000);
    EXPECT_EQ(p.size.height, 100);
    EXPECT_EQ(p.device, 4294967295u);
    EXPECT_EQ(p.settings.position, 100);
    EXPECT_EQ(p.settings.source, sdk::TriggerSource::Channel2);
    EXPECT_TRUE(p.settings.softTrigger);
}

TEST(CommandLine, ABadValueIsAUsageError) {
    const std::vector<std::vector<const char *>> cases = {
        {"--timebase", "7us"},
        {"--timebase", "25"},
        {"--vdiv2", "300mV"},
        {"--level", "1kk"},
        {"--level", "inf"},
        {"--noise", "-1mV"},
        {"--clock", "0"},
        {"--clock", "-2"},
        {"--seed", "0x10"},
        {"--position", "101"},
        {"--size", "4001x300"},
        {"--size", "99x300"},
        {"--size", "640"},
        {"--device", "-1"},
        {"--sweep", "once"},
        {"--soft-trigger"},                                       // a 10K record
        {"--soft-trigger", "--record", "32k", "--timebase", "7"}, // 5..10 expand into 10K
        {"--alternate", "--trigger-source", "ext"},
        {"--unknown"},
        {"--timebase"},
    };
    for (const auto &args : cases) {
        SCOPED_TRACE(args[0] + std::string(" ") + (args.size() > 1 ? args[1] : ""));
        EXPECT_EQ(parse(args).status, scopeapp::kExitUsage);
    }
    EXPECT_EQ(parse({"--soft-trigger", "--timebase", "4"}).status, std::nullopt);
    EXPECT_EQ(parse({"--help"}).status, 0);
}

} // namespace

TEST(ListenAddress, PortWithOrWithoutAnAddress) {
    struct Case {
        const char *text;
        std::optional<std::pair<std::string, uint16_t>> expected;
    } cases[] = {
        {"5025", {{"127.0.0.1", 5025}}},
        {"0", {{"127.0.0.1", 0}}},
        {"0.0.0.0:5025", {{"0.0.0.0", 5025}}},
        {"[::1]:65535", {{"::1", 65535}}},
        {"[::]:1", {{"::", 1}}},
        {"65536", std::nullopt},
        {"-1", std::nullopt},
        {"", std::nullopt},
        {":5025", std::nullopt},
        {"127.0.0.1:", std::nullopt},
        {"::1:5025", std::nullopt}, // an IPv6 address needs its brackets
        {"[]:5025", std::nullopt},
        {"a b:5025", std::nullopt},
        {"5025x", std::nullopt},
    };
    for (const Case &c : cases) {
        const auto got = scopeapp::listenAddress(c.text, "127.0.0.1");
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.text;
        if (!got) continue;
        EXPECT_EQ(got->address, c.expected->first) << c.text;
        EXPECT_EQ(got->port, c.expected->second) << c.text;
    }
}

TEST(ListenAddress, LoopbackOnly) {
    for (const char *a : {"127.0.0.1", "127.1.2.3", "::1"})
        EXPECT_TRUE(scopeapp::isLoopbackAddress(a)) << a;
    for (const char *a : {"0.0.0.0", "::", "192.168.1.2", "128.0.0.1", "::2"})
        EXPECT_FALSE(scopeapp::isLoopbackAddress(a)) << a;
}
