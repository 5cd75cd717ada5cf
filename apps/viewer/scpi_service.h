// The viewer's SCPI server (--scpi): the engine on the viewer's instrument
// and the raw-socket server of apps/scpi, started and stopped with the
// program.
#pragma once

#include "command_line.h"
#include "scpi/engine.h"
#include "scpi/server.h"
#include "scpi_instrument.h"

#include <string>

namespace viewer {

class ScpiService {
  public:
    ScpiService(const scopeapp::ListenAddress &where, SettingsStore &store, FrameHub &hub,
                SdkCalls &calls, uint32_t device, const Settings &defaults);

    // Listens; false with the reason. A warning on stderr when the address
    // is not this machine's loopback.
    bool start(std::string &error);
    // Where clients connect: "127.0.0.1:5025", "[::1]:5025".
    std::string endpoint() const;
    // Ends the waits of the commands under way, then closes every connection.
    void stop();

  private:
    const std::string address_;
    ScpiInstrument instrument_;
    scpi::Engine engine_;
    scpi::Server server_;
};

} // namespace viewer
