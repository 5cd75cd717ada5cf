// The viewer's command line.
#pragma once

#include "acquisition.h"
#include "server.h"

#include <cstdint>
#include <optional>
#include <string>

namespace viewer {

struct Options {
    std::string address = "127.0.0.1";
    uint16_t port = 8080;
    AcquisitionOptions acquisition;
    ServerLimits limits;
    // The simulated instrument's description, built from the signal options.
    std::string ch1Signal = "sine,1k,3Vpp";
    std::string ch2Signal = "square,2.5k,1.2Vpp,noise=10mV";
    bool signalsGiven = false;
    std::optional<std::string> noise;
    std::optional<uint64_t> seed;
    std::string simulatorItems;
    std::optional<uint16_t> timeBase;
    bool autosetAtStart = false;
    bool help = false;
};

// Parses argv; false with the reason in `error`.
bool parseOptions(int argc, char **argv, Options &o, std::string &error);
const char *usage();

} // namespace viewer
