// The simulated instrument's controls, found at run time in the driver
// library the SDK loaded: on any other driver the viewer runs without them.
#pragma once

#include "DSOVESKUSB_sim.h"

#include <string>

namespace viewer {

class SimulatorLink {
  public:
    SimulatorLink();
    bool available() const { return configure_ && setSignal_ && getSignal_; }
    // Applies a description in the simulator's grammar; false with the reason.
    bool configure(const std::string &description, std::string &error) const;
    // Channels 1 and 2.
    bool setSignal(uint32_t dev, int channel, const SimSignal &signal) const;
    bool getSignal(uint32_t dev, int channel, SimSignal &signal) const;

  private:
    decltype(&simConfigure) configure_ = nullptr;
    decltype(&simLastError) lastError_ = nullptr;
    decltype(&simSetSignal) setSignal_ = nullptr;
    decltype(&simGetSignal) getSignal_ = nullptr;
};

} // namespace viewer
