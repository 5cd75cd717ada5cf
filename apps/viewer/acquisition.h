// The one thread that owns the SDK: the poll words and the sin(x)/x table are
// shared by every caller, so polling, expansion, autoset and drawing all run
// here. Settings changes reach it through the SettingsStore; those of the
// instrument are applied in the library's own order before the next poll,
// and those of the screen alone redraw the record on screen at once.
#pragma once

#include "SDKVESKDLL.hpp"
#include "averager.h"
#include "frame_builder.h"
#include "history.h"
#include "roll.h"
#include "sample_span.h"
#include "screen.h"
#include "sdk_calls.h"
#include "shared_state.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace viewer {

struct AcquisitionOptions {
    uint32_t device = 0;
    scopeapp::ScreenSize size;
    bool instant = false;        // the simulated captures take no time: poll without pauses
    double clockFactor = 1;      // the simulated instrument's speed-up, for the roll clock
    double maxFps = 60;          // frames drawn per second at most
    bool keepRawRecords = false; // captures carry their raw records (Capture::raw)
};

class Acquisition {
  public:
    // `calls`, when given, are run between polls.
    Acquisition(const AcquisitionOptions &options, SettingsStore &store, FrameHub &hub,
                const std::optional<sdkveskdll::Simulator> &simulator, SdkCalls *calls = nullptr);
    // Finds the instrument and reads its level range; false with the reason.
    bool open(std::string &error);
    void run(const std::atomic<bool> &stop);

  private:
    using Clock = std::chrono::steady_clock;

    void apply(const Settings &s);
    void applyGenerators(const Settings &s);
    AutosetOutcome autoset(const Settings &s);
    void serve(const SettingsStore::Snapshot &taken);
    bool poll(const Settings &s, bool (&fresh)[2]);
    double roll(const Settings &s);
    double rollClock() const;
    std::shared_ptr<Capture> process(const Settings &s, const bool (&fresh)[2]);
    std::shared_ptr<Capture> rollCapture(const Settings &s);
    void publishLive(const std::shared_ptr<const Capture> &capture, const Settings &current);
    void publishAgain(const Settings &current);
    std::shared_ptr<const Capture> viewed(uint16_t back) const;
    FrameStatus status(bool live, const Settings &current) const;
    void keepRaw(Capture &capture) const;
    double seconds() const;
    void pace();

    AcquisitionOptions options_;
    SettingsStore &store_;
    FrameHub &hub_;
    const std::optional<sdkveskdll::Simulator> &simulator_;
    SdkCalls *calls_;
    std::optional<sdkveskdll::Instrument> scope_;
    std::optional<scopeapp::Screen> screen_;
    std::optional<FrameBuilder> builder_;

    // The roll's own copy of the records applied last: each step hands them
    // to the library.
    AcquisitionSettings rollAcq_{};
    OffsetSettings rollOffsets_{};
    sdkveskdll::RawRecords raw_;
    scopeapp::ChannelRecords last_; // each channel's latest record
    Roll roll_;
    Generator sentGenerators_[2];
    bool generatorsSent_ = false;
    bool triggered_ = true;     // false: forced by the auto sweep
    uint64_t takenVersion_ = 0; // the settings version of the capture under way

    Averager averager_;
    History history_;
    std::shared_ptr<const Capture> shown_; // the newest record (or roll frame) on screen
    uint64_t sequence_ = 0;
    double lastLive_ = 0; // seconds of the newest live frame: persistence holds still when stopped

    uint64_t frames_ = 0;
    uint64_t autosets_ = 0; // autoset requests served, so a page sees one end
    const Clock::time_point start_ = Clock::now();
    Clock::time_point lastFrame_{};
    Clock::time_point windowStart_{};
    uint64_t windowFrames_ = 0;
    double windowCpu_ = 0;
    double fps_ = 0;
    double cpuPerFrame_ = 0;
    int64_t readAtMicros_ = 0; // wall clock of the read the frame shows
};

} // namespace viewer
