// The simulated instrument's control interface, found at run time in the
// driver library the SDK loaded: the demo also runs on a driver without it.
#pragma once

#include <string>

namespace demo {

class SimulatorLink {
  public:
    SimulatorLink();
    bool available() const { return configure_ != nullptr; }
    // Applies a description in the simulator's grammar; false with the reason.
    bool configure(const std::string &description, std::string &error) const;

  private:
    using Configure = int (*)(const char *);
    using LastError = const char *(*)();
    Configure configure_ = nullptr;
    LastError lastError_ = nullptr;
};

} // namespace demo
