// The recorder's command line: the programs' shared options (signals,
// settings, device) and its own (how long, how often, where and how).
#pragma once

#include "recording_writer.h"
#include "setting_options.h"
#include "simulator_setup.h"

#include <cstdint>
#include <optional>
#include <string>

namespace recorder {

struct Options {
    scopeapp::SignalOptions signals;
    scopeapp::SettingOptions settings;
    uint32_t device = 0;
    std::optional<uint64_t> count;  // records, or roll samples a channel
    std::optional<double> duration; // seconds
    std::optional<double> every;    // seconds from one capture's start to the next
    bool roll = false;
    bool raw = false;
    bool overwrite = false;
    double timeoutSeconds = 30;
    std::string output;
    record::Format format = record::Format::SigrokSession;
};

// Reads argv. The options, or nullopt after printing the help (`exitStatus`
// 0) or a message naming the bad option (`exitStatus` 2).
std::optional<Options> parseOptions(int argc, const char *const *argv, int &exitStatus);

} // namespace recorder
