#include "command_line.h"

#include "failure.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace scopeapp {

namespace sdk = sdkveskdll;
namespace quantity = sdkveskdll::quantity;

namespace {

constexpr int kSmallestSide = 100, kLargestSide = 4000;

template <typename T> struct Choice {
    const char *name;
    T value;
};

// An option whose value is one of the names of `choices`, stored in `target`.
template <typename T>
CLI::Option *addChoice(CLI::App &app, const std::string &name, const std::string &type,
                       const std::string &help, T &target, std::vector<Choice<T>> choices) {
    return addValue(app, name, type, help, [name, &target, choices](const std::string &text) {
        std::string names;
        for (const Choice<T> &c : choices) {
            if (text == c.name) {
                target = c.value;
                return;
            }
            names += (names.empty() ? "" : ", ") + std::string(c.name);
        }
        refuse(name, "'" + text + "' is not one of " + names);
    });
}

// A finite quantity in `unit` (which the text may leave out) that `accept` takes.
template <typename Accept>
double quantityOf(const std::string &option, const std::string &text, std::string_view unit,
                  Accept accept, const std::string &want) {
    const std::optional<double> v = quantity::parseValue(text, unit);
    if (!v || !std::isfinite(*v) || !accept(*v)) refuse(option, want + " (got '" + text + "')");
    return *v;
}

} // namespace

CommandLine::CommandLine(const std::string &program, const std::string &description)
    : app_(description, program) {
    app_.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app_.get_formatter()->column_width(26);
}

std::optional<int> CommandLine::parse(int argc, const char *const *argv) {
    const std::string program = app_.get_name();
    auto usage = [&](const char *why) {
        std::fprintf(stderr, "%s: %s\nTry %s --help\n", program.c_str(), why, program.c_str());
        return kExitUsage;
    };
    try {
        app_.parse(argc, argv);
        for (const auto &check : checks_)
            check();
    } catch (const CLI::CallForHelp &) {
        std::fputs(app_.help().c_str(), stdout);
        return 0;
    } catch (const CLI::ParseError &e) {
        return usage(e.what());
    } catch (const Failure &f) {
        return usage(f.what());
    }
    return std::nullopt;
}

void refuse(const std::string &option, const std::string &why) {
    throw CLI::ValidationError(option, why);
}

CLI::Option *addValue(CLI::App &app, const std::string &name, const std::string &type,
                      const std::string &help, std::function<void(const std::string &)> take) {
    return app.add_option_function<std::string>(name, std::move(take), help)->type_name(type);
}

std::optional<uint64_t> wholeNumber(std::string_view text, uint64_t low, uint64_t high) {
    uint64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < low ||
        v > high)
        return std::nullopt;
    return v;
}

std::optional<ListenAddress> listenAddress(std::string_view text,
                                           const std::string &defaultAddress) {
    ListenAddress out{defaultAddress, 0};
    const size_t colon = text.rfind(':');
    if (colon != std::string_view::npos) {
        std::string_view host = text.substr(0, colon);
        if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
            host = host.substr(1, host.size() - 2);
        else if (host.find(':') != std::string_view::npos)
            return std::nullopt; // an IPv6 address without its brackets
        const bool blank = host.find_first_of(" \t\r\n") != std::string_view::npos;
        if (host.empty() || blank) return std::nullopt;
        out.address = std::string(host);
        text.remove_prefix(colon + 1);
    }
    const std::optional<uint64_t> port = wholeNumber(text, 0, std::numeric_limits<uint16_t>::max());
    if (!port) return std::nullopt;
    out.port = static_cast<uint16_t>(*port);
    return out;
}

bool isLoopbackAddress(std::string_view address) {
    return address == "::1" || address.substr(0, 4) == "127.";
}

void addSignalOptions(CommandLine &line, SignalOptions &o) {
    CLI::App &app = line.app();
    const std::string group = "Signals of the simulated instrument (ignored by another driver)";
    for (int c = 0; c < 2; ++c) {
        const std::string name = c == 0 ? "--ch1" : "--ch2";
        const std::string help =
            "channel " + std::to_string(c + 1) + "'s generator (default " +
            (c == 0 ? o.ch1 : o.ch2) +
            (c == 0 ? ")"
                    : ")\nSIGNAL = WAVE[,FREQUENCY][,AMPLITUDE][,offset=V][,noise=V][,phase=DEG]"
                      "[,duty=PERCENT]\nWAVE: sine square triangle sawtooth dc noise off\n"
                      "e.g. sine,50k,2Vpp  square,1k,500mVpp,duty=25%  dc,offset=1.5");
        addValue(app, name, "SIGNAL", help, [&o, c](const std::string &v) {
            (c == 0 ? o.ch1 : o.ch2) = v;
            o.signalsGiven = true;
        })->group(group);
    }
    addValue(app, "--noise", "VOLTS", "added noise of both channels, volts rms",
             [&o](const std::string &v) {
                 o.noise = quantityOf(
                     "--noise", v, "V", [](double x) { return x >= 0; }, "volts rms, 0 or more");
             })
        ->group(group);
    addValue(app, "--seed", "N", "seed of the noise (the same seed, the same picture)",
             [&o](const std::string &v) {
                 o.seed = wholeNumber(v, 0, std::numeric_limits<uint64_t>::max());
                 if (!o.seed) refuse("--seed", "a whole number (got '" + v + "')");
             })
        ->group(group);
    app.add_option_function<std::vector<std::string>>(
           "--sim",
           [&o](const std::vector<std::string> &items) {
               for (const std::string &item : items)
                   o.items += " " + item;
           },
           "more simulator items, e.g. \"notrigger\", \"slowread=200\"")
        ->type_name("ITEMS")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->group(group);
    app.add_flag("--instant", o.instant, "captures take no time")->group(group);
    addValue(app, "--clock", "FACTOR",
             "the simulated instrument runs FACTOR times faster than real time",
             [&o](const std::string &v) {
                 o.clockFactor = quantityOf(
                     "--clock", v, "", [](double x) { return x > 0; }, "a factor above 0");
             })
        ->group(group);
}

void addTimeBaseOption(CommandLine &line, std::optional<sdk::TimeBase> &timeBase,
                       const std::string &help) {
    addValue(line.app(), "--timebase", "T",
             help + "\n0..24, or its time per division: 4ns 10ns 20ns 40ns 100ns 200ns 400ns "
                    "1us 2us 4us 10us 20us 40us 100us 200us 400us 1ms 2ms 4ms 10ms 20ms 40ms "
                    "100ms 200ms 400ms",
             [&timeBase](const std::string &v) {
                 timeBase = sdk::TimeBase::parse(v);
                 if (!timeBase) refuse("--timebase", "no time base " + v);
             });
}

void addSettingOptions(CommandLine &line, SettingOptions &o) {
    CLI::App &app = line.app();
    const std::string group = "Settings (default: what autoset chooses)";
    addTimeBaseOption(line, o.timeBase, "time base");
    app.get_option("--timebase")->group(group);
    for (int c = 0; c < 2; ++c) {
        const std::string name = c == 0 ? "--vdiv1" : "--vdiv2";
        addValue(app, name, "V",
                 "channel " + std::to_string(c + 1) +
                     "'s volts per division: 10mV 20mV 50mV 100mV 200mV 500mV 1V 2V 5V",
                 [&o, c, name](const std::string &v) {
                     o.range[c] = sdk::VoltsPerDivision::parse(v);
                     if (!o.range[c]) refuse(name, "no range of " + v + " per division");
                 })
            ->group(group);
    }
    addChoice<sdk::TriggerSource>(app, "--trigger-source", "S",
                                  "1, 2 or ext (the channel 1 generator's sync) (default 1)",
                                  o.source,
                                  {{"1", sdk::TriggerSource::Channel1},
                                   {"2", sdk::TriggerSource::Channel2},
                                   {"ext", sdk::TriggerSource::External}})
        ->group(group);
    addChoice<sdk::Slope>(app, "--slope", "S", "rising or falling (default rising)", o.slope,
                          {{"rising", sdk::Slope::Rising}, {"falling", sdk::Slope::Falling}})
        ->group(group);
    addValue(app, "--level", "VOLTS", "trigger level above the trigger channel's 0 V (default 0)",
             [&o](const std::string &v) {
                 o.level = quantityOf(
                     "--level", v, "V", [](double) { return true; }, "volts, e.g. 0.5 or -200mV");
             })
        ->group(group);
    addValue(app, "--position", "PERCENT", "trigger position in the record, 0..100 (default 50)",
             [&o](const std::string &v) {
                 const std::optional<uint64_t> p = wholeNumber(v, 0, 100);
                 if (!p) refuse("--position", "a percentage 0..100 (got '" + v + "')");
                 o.position = static_cast<uint16_t>(*p);
             })
        ->group(group);
    addChoice<sdk::Sweep>(app, "--sweep", "MODE", "auto, normal or single (default auto)", o.sweep,
                          {{"auto", sdk::Sweep::Auto},
                           {"normal", sdk::Sweep::Normal},
                           {"single", sdk::Sweep::Single}})
        ->group(group);
    addChoice<sdk::RecordLength>(
        app, "--record", "LENGTH", "10k or 32k samples per channel (default 10k)", o.recordLength,
        {{"10k", sdk::RecordLength::Record10K}, {"32k", sdk::RecordLength::Record32K}})
        ->group(group);
    addChoice<sdk::Interpolation>(app, "--interpolation", "K",
                                  "step, linear or sinc, at the fast time bases (default sinc)",
                                  o.interpolation,
                                  {{"step", sdk::Interpolation::Step},
                                   {"linear", sdk::Interpolation::Linear},
                                   {"sinc", sdk::Interpolation::Sinc}})
        ->group(group);
    app.add_flag("--soft-trigger", o.softTrigger,
                 "align on a level crossing found in software (a 32K record, or time bases 0..4), "
                 "showing 10240 of its entries")
        ->group(group);
    app.add_flag("--alternate", o.alternate, "alternate trigger: each channel triggers on itself")
        ->group(group);
    line.check([&o] {
        if (o.alternate && o.source == sdk::TriggerSource::External)
            throw usageError("--alternate switches between channels 1 and 2; it takes no "
                             "--trigger-source ext");
        if (!o.softTrigger) return;
        // Autoset's time base is not known yet: it may choose any but 0 with a 32K record.
        if (o.timeBase)
            requireSoftTrigger(startingSettings(o));
        else if (o.recordLength == sdk::RecordLength::Record10K)
            throw usageError("--soft-trigger needs --record 32k (or a time base of 0..4)");
    });
}

void addDeviceOption(CommandLine &line, uint32_t &device) {
    addValue(line.app(), "--device", "N", "device number (default 0)",
             [&device](const std::string &v) {
                 const std::optional<uint64_t> n =
                     wholeNumber(v, 0, std::numeric_limits<uint32_t>::max());
                 if (!n) refuse("--device", "a device number (got '" + v + "')");
                 device = static_cast<uint32_t>(*n);
             });
}

void addSizeOption(CommandLine &line, ScreenSize &size) {
    addValue(line.app(), "--size", "WxH",
             "screen size in pixels (default " + std::to_string(size.width) + "x" +
                 std::to_string(size.height) + ")",
             [&size](const std::string &v) {
                 const size_t x = v.find('x');
                 const std::optional<uint64_t> w =
                     x == std::string::npos ? std::nullopt
                                            : wholeNumber(std::string_view(v).substr(0, x),
                                                          kSmallestSide, kLargestSide);
                 const std::optional<uint64_t> h =
                     x == std::string::npos ? std::nullopt
                                            : wholeNumber(std::string_view(v).substr(x + 1),
                                                          kSmallestSide, kLargestSide);
                 if (!w || !h)
                     refuse("--size", "WIDTHxHEIGHT, each " + std::to_string(kSmallestSide) + ".." +
                                          std::to_string(kLargestSide) + " (got '" + v + "')");
                 size = {static_cast<int>(*w), static_cast<int>(*h)};
             });
}

} // namespace scopeapp
