// The one thread that owns the SDK: the poll words and the sin(x)/x table are
// shared by every caller, so polling, expansion, autoset and drawing all run
// here. Settings changes reach it through the SettingsStore and are applied
// in the library's own order before the next poll.
#pragma once

#include "SDKVESKDLL.hpp"
#include "roll.h"
#include "sample_span.h"
#include "screen.h"
#include "sdk_calls.h"
#include "shared_state.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace viewer {

struct AcquisitionOptions {
    uint32_t device = 0;
    scopeapp::ScreenSize size;
    bool instant = false;        // the simulated captures take no time: poll without pauses
    double clockFactor = 1;      // the simulated instrument's speed-up, for the roll clock
    double maxFps = 60;          // frames drawn per second at most
    bool keepRawRecords = false; // frames carry their raw records (Frame::raw)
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
    bool poll(const Settings &s);
    double roll(const Settings &s);
    double rollClock();
    void process(const Settings &s);
    void publish(const Settings &s, bool rollFrame);
    void keepRaw(Frame &frame, bool rollFrame) const;
    void publishHeld();
    nlohmann::json channelReadouts(const Settings &s, int c, bool rollFrame) const;
    std::string readouts(const Settings &s, const Settings &current, bool rollFrame);
    void pace();

    AcquisitionOptions options_;
    SettingsStore &store_;
    FrameHub &hub_;
    const std::optional<sdkveskdll::Simulator> &simulator_;
    SdkCalls *calls_;
    std::optional<sdkveskdll::Instrument> scope_;
    std::optional<scopeapp::Screen> screen_;

    // The roll's own copy of the records applied last: each step hands them
    // to the library.
    AcquisitionSettings rollAcq_{};
    OffsetSettings rollOffsets_{};
    sdkveskdll::RawRecords raw_;
    scopeapp::ChannelRecords last_; // each channel's latest record
    Roll roll_;
    double rollClock_ = 0; // instant mode's virtual clock
    Generator sentGenerators_[2];
    bool generatorsSent_ = false;
    bool haveRecord_ = false;
    SampleSpan span_;           // the entries of the expanded records that hold samples
    int softTriggerIndex_ = -1; // the window's trigger entry when aligned in software
    bool triggered_ = true;     // false: forced by the auto sweep
    uint64_t takenVersion_ = 0; // the settings version of the capture under way

    uint64_t frames_ = 0;
    uint64_t autosets_ = 0; // autoset requests served, so a page sees one end
    Clock::time_point lastFrame_{};
    Clock::time_point windowStart_{};
    uint64_t windowFrames_ = 0;
    double windowCpu_ = 0;
    double fps_ = 0;
    double cpuPerFrame_ = 0;
    int64_t readAtMicros_ = 0; // wall clock of the read the frame shows
};

} // namespace viewer
