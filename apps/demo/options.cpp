#include "options.h"

#include "SDKVESKDLL_units.h"
#include "units.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace demo {
namespace {

constexpr const char *kHelp = R"(Usage: %s [options]

Runs the SDK on the simulated instrument: finds it, runs autoset, applies the
result, captures one record per channel (or rolls), expands and decimates it,
draws the grid and both traces, and writes the screen as a picture. Prints the
settings used and each channel's frequency and peak-to-peak voltage.

Signals of the simulated instrument (ignored by another driver):
  --ch1 SIGNAL          channel 1 generator (default sine,1k,3Vpp)
  --ch2 SIGNAL          channel 2 generator (default square,2.5k,1.2Vpp,noise=10mV)
                        SIGNAL = WAVE[,FREQUENCY][,AMPLITUDE][,offset=V][,noise=V][,phase=DEG]
                        WAVE: sine square triangle sawtooth dc noise off
                        e.g. sine,50k,2Vpp  square,1k,500mVpp,offset=0.2  dc,offset=1.5
  --noise VOLTS         added noise of both channels, volts rms
  --seed N              seed of the noise (the same seed, the same picture)
  --sim ITEMS           more simulator items, e.g. "notrigger", "slowread=200"
  --instant             captures take no time
  --clock FACTOR        the simulated instrument runs FACTOR times faster than real time

Settings (default: what autoset chooses):
  --timebase T          0..24, or its time per division: 4ns 10ns 20ns 40ns 100ns
                        200ns 400ns 1us 2us 4us 10us 20us 40us 100us 200us 400us
                        1ms 2ms 4ms 10ms 20ms 40ms 100ms 200ms 400ms
  --vdiv1 V, --vdiv2 V  volts per division: 10mV 20mV 50mV 100mV 200mV 500mV 1V 2V 5V
  --trigger-source S    1, 2 or ext (the channel 1 generator's sync) (default 1)
  --slope S             rising or falling (default rising)
  --level VOLTS         trigger level above the trigger channel's 0 V (default 0)
  --position PERCENT    trigger position in the record, 0..100 (default 50)
  --sweep MODE          auto, normal or single (default auto)
  --record LENGTH       10k or 32k samples per channel (default 10k)
  --interpolation K     step, linear or sinc, at the fast time bases (default sinc)
  --soft-trigger        align on a level crossing found in software (a 32K
                        record, or time bases 0..4), showing 10240 of its entries
  --alternate           alternate trigger: each channel triggers on itself
  --xy                  draw channel 1 across against channel 2 up
  --roll STEPS          roll mode: STEPS roll steps (50 per division), then the
                        roll records drawn
  --device N            device number (default 0)
  --timeout SECONDS     give up waiting for a record after this long (default 30)
  --size WxH            picture size in pixels (default 640x520)
  --output PATH         the picture (default scope.%s); written whole or not at all
  --help                this text
)";

struct Parser {
    int argc;
    char **argv;
    int i = 1;
    std::string error;

    bool fail(const std::string &message) {
        if (error.empty()) error = message;
        return false;
    }
    // The value of the option at argv[i], advancing past it.
    const char *value(const char *option) {
        if (i + 1 >= argc) {
            fail(std::string(option) + " needs a value");
            return nullptr;
        }
        return argv[++i];
    }
};

template <typename T> bool parseNumber(std::string_view text, T &out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

template <typename T> bool parseNumberIn(std::string_view text, T low, T high, T &out) {
    T v{};
    if (!parseNumber(text, v) || v < low || v > high) return false;
    out = v;
    return true;
}

bool nearlyEqual(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::fabs(b); }

std::optional<uint16_t> parseTimeBase(std::string_view text) {
    uint16_t index = 0;
    if (parseNumberIn<uint16_t>(text, 0, kTimeBases - 1, index)) return index;
    if (const auto seconds = parseWithPrefix(text, "s")) {
        for (uint16_t tb = 0; tb < kTimeBases; ++tb)
            if (nearlyEqual(*seconds, sduSecondsPerDivision(tb))) return tb;
    }
    return std::nullopt;
}

std::optional<uint16_t> parseVoltsPerDivision(std::string_view text) {
    if (const auto volts = parseWithPrefix(text, "V")) {
        for (uint16_t code = 0; code < kVoltageCodes; ++code)
            if (nearlyEqual(*volts, sduVoltsPerDivision(code))) return code;
    }
    return std::nullopt;
}

struct Choice {
    const char *name;
    uint16_t value;
};

std::optional<uint16_t> choose(std::string_view text, std::initializer_list<Choice> choices) {
    for (const Choice &c : choices)
        if (text == c.name) return c.value;
    return std::nullopt;
}

bool parseOne(Parser &p, Options &o) {
    const std::string_view arg = p.argv[p.i];
    auto take = [&](const char *name) { return arg == name ? p.value(name) : nullptr; };
    const char *v = nullptr;
    if (arg == "--instant") {
        o.instant = true;
    } else if (arg == "--soft-trigger") {
        o.softTrigger = true;
    } else if (arg == "--alternate") {
        o.alternate = true;
    } else if (arg == "--xy") {
        o.xy = true;
    } else if ((v = take("--ch1")) || (v = take("--ch2"))) {
        (arg == "--ch1" ? o.ch1Signal : o.ch2Signal) = v;
        o.signalsGiven = true;
    } else if ((v = take("--noise"))) {
        o.noise = v;
    } else if ((v = take("--seed"))) {
        uint64_t seed = 0;
        if (!parseNumber<uint64_t>(v, seed)) return p.fail("--seed takes a whole number");
        o.seed = seed;
    } else if ((v = take("--sim"))) {
        o.simulatorItems += std::string(" ") + v;
    } else if ((v = take("--clock"))) {
        double f = 0;
        if (!parseNumber(std::string_view(v), f) || !(f > 0) || !std::isfinite(f))
            return p.fail("--clock takes a factor above 0");
        o.clockFactor = f;
    } else if ((v = take("--timebase"))) {
        if (!(o.timeBase = parseTimeBase(v)))
            return p.fail("--timebase: no time base " + std::string(v));
    } else if ((v = take("--vdiv1")) || (v = take("--vdiv2"))) {
        const auto code = parseVoltsPerDivision(v);
        if (!code) return p.fail(std::string(arg) + ": no range of " + v + " per division");
        o.voltage[arg == "--vdiv1" ? 0 : 1] = code;
    } else if ((v = take("--trigger-source"))) {
        const auto s = choose(v, {{"1", 0}, {"2", 1}, {"ext", 2}});
        if (!s) return p.fail("--trigger-source is 1, 2 or ext");
        o.triggerSource = *s;
    } else if ((v = take("--slope"))) {
        const auto s = choose(v, {{"rising", 0}, {"falling", 1}});
        if (!s) return p.fail("--slope is rising or falling");
        o.slope = *s;
    } else if ((v = take("--level"))) {
        const auto volts = parseWithPrefix(v, "V");
        if (!volts) return p.fail("--level takes volts, e.g. 0.5 or -200mV");
        o.levelVolts = *volts;
    } else if ((v = take("--position"))) {
        if (!parseNumberIn<uint16_t>(v, 0, 100, o.triggerPosition))
            return p.fail("--position is 0..100");
    } else if ((v = take("--sweep"))) {
        const auto s = choose(v, {{"auto", 0}, {"normal", 1}, {"single", 2}});
        if (!s) return p.fail("--sweep is auto, normal or single");
        o.sweep = static_cast<Sweep>(*s);
    } else if ((v = take("--record"))) {
        const auto s = choose(v, {{"10k", 10}, {"32k", 32}});
        if (!s) return p.fail("--record is 10k or 32k");
        o.recordLength = *s;
    } else if ((v = take("--interpolation"))) {
        const auto s = choose(v, {{"step", 0}, {"linear", 2}, {"sinc", 1}});
        if (!s) return p.fail("--interpolation is step, linear or sinc");
        o.interpolation = *s;
    } else if ((v = take("--roll"))) {
        uint32_t steps = 0;
        if (!parseNumberIn<uint32_t>(v, 1, 100000, steps))
            return p.fail("--roll takes 1..100000 steps");
        o.rollSteps = steps;
    } else if ((v = take("--device"))) {
        if (!parseNumber<uint32_t>(v, o.device)) return p.fail("--device takes a whole number");
    } else if ((v = take("--timeout"))) {
        double t = 0;
        if (!parseNumber(std::string_view(v), t) || !(t > 0))
            return p.fail("--timeout takes seconds above 0");
        o.timeoutSeconds = t;
    } else if ((v = take("--size"))) {
        const std::string_view s = v;
        const size_t x = s.find('x');
        if (x == std::string_view::npos || !parseNumberIn(s.substr(0, x), 100, 4000, o.width) ||
            !parseNumberIn(s.substr(x + 1), 100, 4000, o.height))
            return p.fail("--size is WIDTHxHEIGHT, each 100..4000");
    } else if ((v = take("--output"))) {
        if (!*v) return p.fail("--output needs a path");
        o.output = v;
    } else if (p.error.empty()) {
        return p.fail("unknown option " + std::string(arg));
    }
    return p.error.empty();
}

} // namespace

const char *imageExtension() {
#if defined(_WIN32)
    return "bmp";
#else
    return "png";
#endif
}

std::optional<Options> parseOptions(int argc, char **argv, int &exitCode) {
    Options o;
    Parser p{argc, argv, 1, {}};
    for (; p.i < argc; ++p.i) {
        if (std::strcmp(argv[p.i], "--help") == 0 || std::strcmp(argv[p.i], "-h") == 0) {
            std::printf(kHelp, argv[0], imageExtension());
            exitCode = 0;
            return std::nullopt;
        }
        if (!parseOne(p, o)) break;
    }
    if (p.error.empty() && o.softTrigger && o.recordLength != 32 &&
        !(o.timeBase && *o.timeBase <= 4))
        p.fail("--soft-trigger needs --record 32k (or a time base of 0..4)");
    if (p.error.empty() && o.alternate && o.triggerSource == 2)
        p.fail("--alternate switches between channels 1 and 2; it takes no --trigger-source ext");
    if (!p.error.empty()) {
        std::fprintf(stderr, "%s: %s\nTry %s --help\n", argv[0], p.error.c_str(), argv[0]);
        exitCode = 2;
        return std::nullopt;
    }
    if (o.output.empty()) o.output = std::string("scope.") + imageExtension();
    return o;
}

} // namespace demo
