#include "options.h"

#include "command_line.h"

#include <cmath>
#include <limits>

namespace viewer {
namespace {

namespace quantity = sdkveskdll::quantity;
using scopeapp::addValue;
using scopeapp::refuse;
using scopeapp::wholeNumber;

constexpr const char *kDescription =
    "A live two-channel oscilloscope in the browser, on the simulated instrument\n"
    "by default. Prints the page's URL; Ctrl-C stops it.";

constexpr uint64_t kMostStreams = 1000;
constexpr uint64_t kLeastConnections = 16, kMostConnections = 65535;
constexpr double kLeastFps = 1, kMostFps = 1000;

void addServerOptions(scopeapp::CommandLine &line, Options &o) {
    CLI::App &app = line.app();
    const std::string group = "Server";
    addValue(app, "--listen", "ADDRESS",
             "address to listen on (default 127.0.0.1, this machine only); any other exposes the "
             "instrument to the network",
             [&o](const std::string &v) { o.address = v; })
        ->group(group);
    addValue(app, "--port", "N", "port (default 8080; 0 lets the system choose)",
             [&o](const std::string &v) {
                 const auto port = wholeNumber(v, 0, std::numeric_limits<uint16_t>::max());
                 if (!port) refuse("--port", "0..65535 (got '" + v + "')");
                 o.port = static_cast<uint16_t>(*port);
             })
        ->group(group);
    addValue(app, "--max-streams", "N", "live screens served at once (default 64)",
             [&o](const std::string &v) {
                 const auto streams = wholeNumber(v, 1, kMostStreams);
                 if (!streams) refuse("--max-streams", "1..1000 (got '" + v + "')");
                 o.limits.maxStreams = static_cast<size_t>(*streams);
             })
        ->group(group);
    addValue(app, "--max-connections", "N",
             "connections held at once (default 1024); beyond, a new one takes the place of the "
             "one that has waited longest for its request",
             [&o](const std::string &v) {
                 const auto connections = wholeNumber(v, kLeastConnections, kMostConnections);
                 if (!connections) refuse("--max-connections", "16..65535 (got '" + v + "')");
                 o.limits.maxConnections = static_cast<size_t>(*connections);
             })
        ->group(group);
    addValue(app, "--scpi", "[ADDRESS:]PORT",
             "serve SCPI over TCP (raw socket; 5025 is the usual port, 0 lets the system "
             "choose) on 127.0.0.1, or on ADDRESS, which exposes the instrument to the network "
             "([::1]:PORT for IPv6); off by default",
             [&o](const std::string &v) {
                 o.scpi = scopeapp::listenAddress(v, "127.0.0.1");
                 if (!o.scpi) refuse("--scpi", "[ADDRESS:]PORT, PORT 0..65535 (got '" + v + "')");
             })
        ->group(group);
}

void addInstrumentOptions(scopeapp::CommandLine &line, Options &o) {
    CLI::App &app = line.app();
    const std::string group = "Instrument";
    scopeapp::addDeviceOption(line, o.acquisition.device);
    scopeapp::addTimeBaseOption(line, o.timeBase, "time base at start (default 15, 400us)");
    app.add_flag("--autoset", o.autosetAtStart, "run autoset at start");
    scopeapp::addSizeOption(line, o.acquisition.size);
    addValue(app, "--max-fps", "N", "frames drawn per second at most (default 60)",
             [&o](const std::string &v) {
                 const auto fps = quantity::parseValue(v);
                 if (!fps || !(*fps >= kLeastFps && *fps <= kMostFps))
                     refuse("--max-fps", "1..1000 (got '" + v + "')");
                 o.acquisition.maxFps = *fps;
             });
    for (const char *name : {"--device", "--timebase", "--autoset", "--size", "--max-fps"})
        app.get_option(name)->group(group);
}

} // namespace

std::optional<Options> parseOptions(int argc, const char *const *argv, int &exitStatus) {
    Options o;
    scopeapp::CommandLine line("scope-view", kDescription);
    addServerOptions(line, o);
    addInstrumentOptions(line, o);
    scopeapp::addSignalOptions(line, o.signals);
    if (const std::optional<int> status = line.parse(argc, argv)) {
        exitStatus = *status;
        return std::nullopt;
    }
    o.acquisition.instant = o.signals.instant;
    o.acquisition.clockFactor = o.signals.clockFactor;
    o.acquisition.keepRawRecords = o.scpi.has_value(); // for :WAVeform:DATA? of the raw record
    return o;
}

} // namespace viewer
