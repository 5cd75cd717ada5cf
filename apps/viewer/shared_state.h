// What the server threads and the acquisition thread share: the settings
// (written by commands and by autoset) and the latest frame. Every tab reads
// the same settings; every client is offered only the newest frame.
#pragma once

#include "SDKVESKDLL.hpp"
#include "capture.h"
#include "measurements.h"
#include "settings.h"
#include "spectrum.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace viewer {

// One drawn frame: what the page is sent, the record it shows and what was
// made of that record. Immutable once published.
struct Frame {
    uint64_t number = 0;
    std::string message;                    // the WebSocket message: readouts and raster
    std::string readouts;                   // the readouts alone, JSON
    std::shared_ptr<const Capture> capture; // the record on screen; null before any
    Measurements measurements;              // of what the screen shows (when the panel is on)
    std::shared_ptr<const SpectrumResult> spectrum; // null when the spectrum is off
};

class SettingsStore {
  public:
    SettingsStore(const Settings &initial, bool simulated);

    // Checks a command and, when it is sound, applies it whole. Single arms
    // a single sweep; Run from a single sweep returns to the sweep in force
    // before it. `made`, when given, receives the version the command made.
    bool command(std::string_view body, std::string &error, uint64_t *made = nullptr);
    Settings settings() const;
    uint64_t version() const;
    // Waits until the version is no longer `version`, or `timeout` passes.
    void waitForChange(uint64_t version, std::chrono::milliseconds timeout) const;

    // An action with the version of the settings its command made.
    struct QueuedAction {
        Action action;
        uint64_t version;
    };
    // What the acquisition thread takes before each capture.
    struct Snapshot {
        Settings settings;
        uint64_t version = 0;
        uint64_t runEpoch = 0;             // changes with every run, stop, single and sweep command
        std::vector<QueuedAction> actions; // queued since the last take
    };
    Snapshot take();

    // The acquisition thread's own changes. Each keeps what commands set
    // meanwhile, and returns the version it makes.
    // An autoset asked for at `requestVersion` chose `outcome`: it goes into
    // the fields no command has set since.
    uint64_t finishAutoset(uint64_t requestVersion, const AutosetOutcome &outcome);
    // The version of the newest autoset request served (0: none yet).
    uint64_t autosetServed() const;
    // A single capture taken at `runEpoch` is done: the sweep stops, unless
    // a run, stop, single or sweep command came since.
    uint64_t finishSingle(uint64_t runEpoch);

    bool simulated() const { return simulated_; }
    // The instrument's tables the page is served (null until described).
    void describeInstrument(nlohmann::json tables);
    nlohmann::json instrument() const;

  private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_; // the version moved on
    Settings settings_;
    const Settings initial_; // what "defaults" and a setup start from
    uint64_t version_ = 1;
    uint64_t runEpoch_ = 0;
    uint16_t sweepBeforeSingle_ = kAutoSweep; // where Run goes back to from a single sweep
    uint64_t autosetFieldVersion_[kAutosetFieldCount] = {}; // last set by a command
    uint64_t autosetServed_ = 0;
    std::vector<QueuedAction> actions_;
    const bool simulated_;
    nlohmann::json instrument_;
};

class FrameHub {
  public:
    using Listener = std::function<void(std::shared_ptr<const Frame>)>;
    void publish(std::shared_ptr<const Frame> frame);
    std::shared_ptr<const Frame> latest() const;
    // Called on the publishing thread for every frame; it must not block.
    void listen(Listener listener);

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<const Frame> latest_;
    Listener listener_;
};

} // namespace viewer
