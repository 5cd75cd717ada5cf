// The programs' command lines on CLI11, with the options they share: the
// simulated instrument's signals, the instrument's settings, the device and
// the screen's size. A program adds its own options to app() and reads
// values through addValue() so that every option refuses a bad value alike.
#pragma once

#include "screen.h"
#include "setting_options.h"
#include "simulator_setup.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scopeapp {

class CommandLine {
  public:
    CommandLine(const std::string &program, const std::string &description);
    CLI::App &app() { return app_; }

    // A check of the options together, run after they are read; it throws
    // Failure (a usage error) to refuse them.
    void check(std::function<void()> check) { checks_.push_back(std::move(check)); }

    // Reads argv. nullopt: the program goes on. Otherwise the exit status,
    // after printing: 0 for --help (the help on stdout), 2 for a usage error
    // (the reason and a hint on stderr).
    std::optional<int> parse(int argc, const char *const *argv);

  private:
    CLI::App app_;
    std::vector<std::function<void()>> checks_;
};

// Refuses the value of an option (a CLI11 validation error): "OPTION: WHY".
[[noreturn]] void refuse(const std::string &option, const std::string &why);

// An option with one value that `take` reads and stores, calling refuse()
// when it is bad. Given twice, the last one counts.
CLI::Option *addValue(CLI::App &app, const std::string &name, const std::string &type,
                      const std::string &help, std::function<void(const std::string &)> take);

// A whole number low..high written in decimal digits; nullopt otherwise.
std::optional<uint64_t> wholeNumber(std::string_view text, uint64_t low, uint64_t high);

// Where a server listens: an address and a port (0: the system chooses).
struct ListenAddress {
    std::string address;
    uint16_t port = 0;
};
// "[ADDRESS:]PORT", an IPv6 address in brackets ("[::1]:5025"); without an
// address, `defaultAddress`. nullopt for anything else. Whether the address
// is one of this machine's is for the listener to find.
std::optional<ListenAddress> listenAddress(std::string_view text,
                                           const std::string &defaultAddress);
// Whether a server on `address` is reachable from this machine only
// (127.0.0.0/8, ::1).
bool isLoopbackAddress(std::string_view address);

// --ch1 --ch2 --noise --seed --sim --instant --clock.
void addSignalOptions(CommandLine &line, SignalOptions &o);
// --timebase: an index 0..24 or its time per division (400us).
void addTimeBaseOption(CommandLine &line, std::optional<sdkveskdll::TimeBase> &timeBase,
                       const std::string &help);
// --timebase --vdiv1 --vdiv2 --trigger-source --slope --level --position
// --sweep --record --interpolation --soft-trigger --alternate.
void addSettingOptions(CommandLine &line, SettingOptions &o);
// --device N.
void addDeviceOption(CommandLine &line, uint32_t &device);
// --size WxH, each way 100..4000 pixels.
void addSizeOption(CommandLine &line, ScreenSize &size);

} // namespace scopeapp
