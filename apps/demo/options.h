// The demo's command line: the programs' shared options (signals, settings,
// device, size) and its own (modes, timeout, output).
#pragma once

#include "screen.h"
#include "setting_options.h"
#include "simulator_setup.h"

#include <cstdint>
#include <optional>
#include <string>

namespace demo {

struct Options {
    scopeapp::SignalOptions signals;
    scopeapp::SettingOptions settings;
    uint32_t device = 0;
    scopeapp::ScreenSize size;
    bool xy = false;
    std::optional<uint32_t> rollSteps;
    double timeoutSeconds = 30;
    std::string output;
};

// Reads argv. The options, or nullopt after printing the help (`exitStatus`
// 0) or a message naming the bad option (`exitStatus` 2).
std::optional<Options> parseOptions(int argc, const char *const *argv, int &exitStatus);

} // namespace demo
