#include "options.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

namespace viewer {
namespace {

constexpr char kUsage[] = R"(usage: scope-view [options]

A live two-channel oscilloscope in the browser, on the simulated instrument
by default. Prints the page's URL; Ctrl-C stops it.

Server:
  --listen ADDRESS      address to listen on (default 127.0.0.1, this machine
                        only); any other exposes the instrument to the network
  --port N              port (default 8080; 0 lets the system choose)
  --max-streams N       live screens served at once (default 64)
  --max-connections N   connections held at once (default 1024); beyond, a new
                        one takes the place of the one that waited longest

Instrument:
  --device N            device number (default 0)
  --timebase T          time base at start, 0..24 (default 15, 400 us/div)
  --autoset             run autoset at start
  --size WxH            screen size in pixels (default 640x520)
  --max-fps N           frames drawn per second at most (default 60)

Simulated instrument (ignored on another driver):
  --ch1 SIGNAL          channel 1's signal (default sine,1k,3Vpp)
  --ch2 SIGNAL          channel 2's signal (default square,2.5k,1.2Vpp,noise=10mV)
                        SIGNAL: WAVE[,freq][,amp][,offset=V][,noise=V], WAVE one of
                        sine square triangle sawtooth dc noise off
  --noise V             noise added to both channels, volts rms
  --seed N              noise seed
  --sim ITEMS           more of the simulator's items (see its documentation)
  --instant             captures take no time
  --clock FACTOR        the simulated instrument runs FACTOR times faster

  --help                this text
)";

template <typename T> bool parseNumber(std::string_view text, T low, T high, T &out) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return false;
    out = value;
    return true;
}

bool parseDouble(const char *text, double low, double high, double &out) {
    char *end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || *end || !(v >= low && v <= high)) return false;
    out = v;
    return true;
}

} // namespace

const char *usage() { return kUsage; }

bool parseOptions(int argc, char **argv, Options &o, std::string &error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        auto fail = [&](const std::string &what) {
            error = std::string(name) + ": " + what;
            return false;
        };
        if (name == "--help") {
            o.help = true;
            continue;
        }
        if (name == "--instant") {
            o.acquisition.instant = true;
            continue;
        }
        if (name == "--autoset") {
            o.autosetAtStart = true;
            continue;
        }
        static constexpr std::string_view kWithValue[] = {
            "--listen", "--port",     "--max-streams", "--max-connections",
            "--device", "--timebase", "--size",        "--max-fps",
            "--ch1",    "--ch2",      "--noise",       "--seed",
            "--sim",    "--clock"};
        if (std::find(std::begin(kWithValue), std::end(kWithValue), name) == std::end(kWithValue))
            return fail("unknown option (see --help)");
        if (i + 1 >= argc) return fail("needs a value");
        const char *value = argv[++i];
        const std::string_view v = value;
        if (name == "--listen") {
            o.address = value;
        } else if (name == "--port") {
            if (!parseNumber<uint16_t>(v, 0, 65535, o.port)) return fail("0..65535");
        } else if (name == "--max-streams") {
            if (!parseNumber<size_t>(v, 1, 1000, o.limits.maxStreams)) return fail("1..1000");
        } else if (name == "--max-connections") {
            if (!parseNumber<size_t>(v, 16, 65535, o.limits.maxConnections))
                return fail("16..65535");
        } else if (name == "--device") {
            if (!parseNumber<uint32_t>(v, 0, 0xFFFFFFFF, o.acquisition.device))
                return fail("a device number");
        } else if (name == "--timebase") {
            uint16_t t = 0;
            if (!parseNumber<uint16_t>(v, 0, 24, t)) return fail("0..24");
            o.timeBase = t;
        } else if (name == "--size") {
            const size_t x = v.find('x');
            if (x == std::string_view::npos ||
                !parseNumber(v.substr(0, x), 100, 2000, o.acquisition.width) ||
                !parseNumber(v.substr(x + 1), 100, 2000, o.acquisition.height))
                return fail("WIDTHxHEIGHT, each 100..2000");
        } else if (name == "--max-fps") {
            if (!parseDouble(value, 1, 1000, o.acquisition.maxFps)) return fail("1..1000");
        } else if (name == "--ch1" || name == "--ch2") {
            (name == "--ch1" ? o.ch1Signal : o.ch2Signal) = value;
            o.signalsGiven = true;
        } else if (name == "--noise") {
            o.noise = value;
        } else if (name == "--seed") {
            uint64_t seed = 0;
            if (!parseNumber<uint64_t>(v, 0, UINT64_MAX, seed)) return fail("a whole number");
            o.seed = seed;
        } else if (name == "--sim") {
            o.simulatorItems += std::string(" ") + value;
        } else if (name == "--clock") {
            if (!parseDouble(value, 1e-3, 1e6, o.acquisition.clockFactor))
                return fail("a factor 0.001..1000000");
        }
    }
    return true;
}

} // namespace viewer
