// The SCPI engine: one per instrument, shared by every connection. It holds
// the instrument's status and error queue; each connection talks to it
// through a Session of its own.
#pragma once

#include "instrument.h"
#include "status.h"

#include <chrono>

namespace scpi {

struct EngineOptions {
    // How long :DIGitize waits for a capture before it reports an error.
    std::chrono::milliseconds digitizeTimeout{10000};
};

class Engine {
  public:
    explicit Engine(Instrument &instrument, EngineOptions options = {})
        : instrument_(instrument), options_(options) {}
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    Instrument &instrument() const { return instrument_; }
    Status &status() { return status_; }
    const EngineOptions &options() const { return options_; }

  private:
    Instrument &instrument_;
    EngineOptions options_;
    Status status_;
};

} // namespace scpi
