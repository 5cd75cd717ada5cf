// What the server threads and the acquisition thread share: the settings
// (written by commands and by autoset) and the latest frame. Every tab reads
// the same settings; every client is offered only the newest frame.
#pragma once

#include "SDKVESKDLL.hpp"
#include "settings.h"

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

// One drawn frame and the records it was drawn from.
struct Frame {
    uint64_t number = 0;
    uint64_t recordsFrame = 0;        // the number of the frame that took these records
    uint64_t recordsVersion = 0;      // the settings version the records were captured with
    std::string message;              // the WebSocket message: readouts and raster
    std::string readouts;             // the readouts alone, JSON
    std::vector<uint16_t> records[2]; // the samples of the expanded records (or roll records)
    uint32_t firstEntry = 0;          // the expanded record's entry records[c][0] is
    uint16_t voltage[2] = {6, 6};
    uint16_t position[2] = {128, 128};
    AcquisitionSettings acq{}; // as the records were expanded
    int softTriggerIndex = -1; // aligned in software: the trigger's entry; -1 otherwise
    double rollPace = 0;       // roll mode: seconds between roll steps; 0 otherwise
    bool triggered = true;     // false: forced by the auto sweep (and every roll step)
    // The raw records the frame was made from (the last step's read in roll
    // mode), when the acquisition keeps them (AcquisitionOptions).
    std::vector<uint16_t> raw[2];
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

// The frame's records as CSV, the entries that hold samples: time in seconds
// (0 at the trigger), then each channel in volts.
std::string recordsCsv(const Frame &frame);

} // namespace viewer
