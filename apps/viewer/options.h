// The viewer's command line: the programs' shared options (signals, device,
// size, time base) and its own (the server's address and limits, the SCPI
// server, autoset at start, the frame rate cap).
#pragma once

#include "acquisition.h"
#include "command_line.h"
#include "server.h"
#include "simulator_setup.h"

#include <cstdint>
#include <optional>
#include <string>

namespace viewer {

struct Options {
    std::string address = "127.0.0.1";
    uint16_t port = 8080;
    AcquisitionOptions acquisition;
    ServerLimits limits;
    scopeapp::SignalOptions signals;
    std::optional<sdkveskdll::TimeBase> timeBase;
    bool autosetAtStart = false;
    std::optional<scopeapp::ListenAddress> scpi; // the SCPI server's, when asked for
};

// Reads argv. The options, or nullopt after printing the help (`exitStatus`
// 0) or a message naming the bad option (`exitStatus` 2).
std::optional<Options> parseOptions(int argc, const char *const *argv, int &exitStatus);

} // namespace viewer
