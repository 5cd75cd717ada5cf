#include "options.h"

#include "command_line.h"
#include "picture_file.h"

#include <cmath>

namespace demo {

namespace quantity = sdkveskdll::quantity;

namespace {

constexpr const char *kDescription =
    "Runs the SDK on the simulated instrument: finds it, runs autoset, applies the result,\n"
    "captures one record per channel (or rolls), expands and decimates it, draws the grid\n"
    "and both traces, and writes the screen as a picture. Prints the settings used and\n"
    "each channel's frequency and peak-to-peak voltage.";

constexpr uint64_t kMostRollSteps = 100000;

void addModeOptions(scopeapp::CommandLine &line, Options &o) {
    CLI::App &app = line.app();
    const std::string group = "Modes and output";
    app.add_flag("--xy", o.xy, "draw channel 1 across against channel 2 up")->group(group);
    scopeapp::addValue(app, "--roll", "STEPS",
                       "roll mode: STEPS roll steps (50 per division), then the roll records "
                       "drawn",
                       [&o](const std::string &v) {
                           const auto steps = scopeapp::wholeNumber(v, 1, kMostRollSteps);
                           if (!steps)
                               scopeapp::refuse("--roll", "1..100000 steps (got '" + v + "')");
                           o.rollSteps = static_cast<uint32_t>(*steps);
                       })
        ->group(group);
    scopeapp::addValue(app, "--timeout", "SECONDS",
                       "give up waiting for a record after this long (default 30)",
                       [&o](const std::string &v) {
                           const auto t = quantity::parseValue(v, "s");
                           if (!t || !(*t > 0) || !std::isfinite(*t))
                               scopeapp::refuse("--timeout", "seconds above 0 (got '" + v + "')");
                           o.timeoutSeconds = *t;
                       })
        ->group(group);
    scopeapp::addValue(app, "--output", "PATH",
                       "the picture (default " + scopeapp::defaultPictureName() +
                           "); written whole or not at all",
                       [&o](const std::string &v) {
                           if (v.empty()) scopeapp::refuse("--output", "needs a path");
                           o.output = v;
                       })
        ->group(group);
}

} // namespace

std::optional<Options> parseOptions(int argc, const char *const *argv, int &exitStatus) {
    Options o;
    scopeapp::CommandLine line("scope-demo", kDescription);
    scopeapp::addSignalOptions(line, o.signals);
    scopeapp::addSettingOptions(line, o.settings);
    addModeOptions(line, o);
    scopeapp::addDeviceOption(line, o.device);
    scopeapp::addSizeOption(line, o.size);
    if (const std::optional<int> status = line.parse(argc, argv)) {
        exitStatus = *status;
        return std::nullopt;
    }
    if (o.output.empty()) o.output = scopeapp::defaultPictureName();
    return o;
}

} // namespace demo
