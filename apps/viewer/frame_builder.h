// What the acquisition thread makes of a record for the page: the screen
// drawn by the SDK (the view window of each trace, the math trace, or XY)
// with the persistence of earlier traces, the readouts, the measurement
// panel with its statistics, the spectrum and the cursors' readings, all in
// one frame. The record's own settings scale everything measured; the
// settings in force choose what is made of it.
#pragma once

#include "capture.h"
#include "persistence.h"
#include "shared_state.h"
#include "spectrum.h"

#include "screen.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace viewer {

// The math trace's colour; channels 1 and 2 are drawn in the SDK's defaults.
constexpr TraceColor kMathColor = {255, 96, 255};

// What the acquisition thread knows besides the record.
struct FrameStatus {
    uint64_t number = 0;
    double fps = 0, cpuPerFrame = 0;
    uint64_t autosets = 0;
    bool live = true;        // a new record: the statistics and persistence take it
    bool held = false;       // stopped: any record may be zoomed
    double now = 0;          // seconds, for persistence
    size_t historyBack = 0;  // the record shown, counted back from the newest
    size_t historyKept = 0;  // records kept
    size_t historyBytes = 0; // their samples' memory
};

class FrameBuilder {
  public:
    explicit FrameBuilder(scopeapp::Screen &screen);

    std::shared_ptr<Frame> build(const std::shared_ptr<const Capture> &capture,
                                 const Settings &current, const FrameStatus &status);
    void clearStatistics() { statistics_.clear(); }
    void clearPersistence() { persistence_.clear(); }

  private:
    struct Shown; // the view of the record being built
    void draw(const Capture &c, const Settings &s, const Shown &view);
    void measure(const Capture &c, const Settings &s, const Shown &view, bool live, Frame &frame);
    void analyze(const Capture &c, const Settings &s, const Shown &view, Frame &frame);
    nlohmann::json readouts(const Capture &c, const Settings &s, const Shown &view,
                            const FrameStatus &status, const Frame &frame) const;
    nlohmann::json viewJson(const Capture &c, const Settings &s, const Shown &view) const;

    scopeapp::Screen &screen_;
    Persistence persistence_;
    SpectrumAnalyzer spectrum_;
    MeasurementStatistics statistics_;
    std::vector<uint16_t> math_; // the math record of the capture being built
    uint16_t display_[kTraceCount][SDK_DISPLAY_LENGTH] = {};
    uint16_t xy_[2][SDK_ROLL_LENGTH] = {};
    std::vector<double> volts_;
    std::vector<uint32_t> pixels_;
};

} // namespace viewer
