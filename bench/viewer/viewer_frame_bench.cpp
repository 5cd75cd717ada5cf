// What scope-view's acquisition thread spends on one frame after the read:
// the frame built from a record of the simulated instrument (drawn by the
// SDK, encoded, measured, with the readouts), bare and with the measurement
// panel, the spectrum, the math trace, timed persistence and the time
// cursors on, at time bases 8, 12 and 15 with 10K records.
#include "capture.h"
#include "frame_builder.h"
#include "settings.h"

#include "SDKVESKDLL.hpp"
#include "screen.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace {

namespace sdk = sdkveskdll;
using namespace viewer;

constexpr const char *kEverything =
    R"({"measurements":true,"spectrum":{"on":true,"window":"hann"},"math":{"on":true},)"
    R"("persistence":{"mode":"timed","seconds":1},"cursors":{"time":{"on":true,"a":-1e-4,"b":1e-4}}})";

sdk::Instrument &instrument() {
    static std::optional<sdk::Instrument> scope;
    if (!scope) {
        sdk::Simulator::find()->configure(
            "ch1=sine,1k,3Vpp ch2=square,2.5k,1Vpp,noise=10mV seed=1 instant");
        scope.emplace(0);
    }
    return *scope;
}

Settings settingsFor(uint16_t timeBase, bool everything) {
    Settings s = defaultSettings();
    s.timeBase = timeBase;
    if (everything) {
        Command c;
        std::string error;
        if (!parseCommand(kEverything, s, true, c, error)) throw std::runtime_error(error);
        s = c.settings;
    }
    return s;
}

// A record read with `s`, as the screen holds it.
std::shared_ptr<const Capture> read(scopeapp::Screen &screen, const Settings &s) {
    sdk::Instrument &scope = instrument();
    scope.apply(instrumentSettings(s));
    sdk::RawRecords raw;
    while (!scope.poll(raw).delivered()) {
    }
    screen.process(scope.records(), static_cast<sdk::Interpolation>(s.interpolation), false, raw);
    return captureOf(scope.records().acquisition, screen.frame(), s, false);
}

void buildFrame(benchmark::State &state) {
    const Settings s = settingsFor(static_cast<uint16_t>(state.range(0)), state.range(1) != 0);
    scopeapp::Screen screen({640, 520});
    const std::shared_ptr<const Capture> capture = read(screen, s);
    FrameBuilder builder(screen);
    FrameStatus status;
    for (auto _ : state) {
        status.now += 1.0 / 60; // a new record at 60 frames a second: persistence fades
        benchmark::DoNotOptimize(builder.build(capture, s, status));
    }
    state.counters["frames/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(buildFrame)
    ->ArgNames({"timebase", "everything"})
    ->ArgsProduct({{8, 12, 15}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
