// Roll mode: sdGetScrollData() adds one sample per channel to a 501-entry
// record at a pace of 50 steps a division, each from a read of the live
// input. The roll keeps the time each step was taken, so that its rate is
// the one it ran at (a step that takes longer than the pace makes it slower),
// and how many entries hold samples since it (re)started.
#pragma once

#include "SDKVESKDLL.hpp"

#include <cstdint>
#include <functional>

namespace viewer {

constexpr double kRollStepsPerDivision = 50;

class Roll {
  public:
    // `virtualClock`: the instrument's clock jumps a pace with each read (the
    // simulator's instant mode), so the samples lie a pace apart whenever
    // their steps are taken.
    explicit Roll(bool virtualClock) : virtualClock_(virtualClock) {}

    // What the codes of a roll record mean: a change starts a new record.
    struct Scale {
        uint16_t timeBase = 0xFFFF;
        uint16_t voltage[2] = {0, 0};
        uint16_t position[2] = {0, 0};
        bool operator==(const Scale &o) const;
    };

    // Starts a new, empty record when `scale` differs from the record's.
    void keep(const Scale &scale);
    // Restarts the step clock (after the instrument's settings were sent).
    void restartClock() { timing_.Started = 0; }

    // Takes the steps that are due by `clock` (seconds of the instrument's
    // clock, read before each step); `grounded` are the channels' ground
    // flags. The buffers take each step's whole read. A roll more than a few
    // steps behind starts its clock again rather than taking the missed steps
    // at once, which would put samples of one moment a pace apart. Returns
    // the steps taken.
    using Clock = std::function<double()>;
    uint32_t step(uint32_t device, AcquisitionSettings &acq, OffsetSettings &offsets,
                  const Clock &clock, const bool (&grounded)[2], uint16_t *buffer1,
                  uint16_t *buffer2);
    // Seconds from `now` until the next step is due (0 when one is due).
    double untilNext(double now) const;

    // The record's newest entries that hold samples (at most 501).
    uint32_t filled() const { return filled_; }
    // The channel's roll record; its last filled() entries hold samples.
    const uint16_t *record(int channel) const { return record_[channel]; }
    // Seconds between the record's steps as they were taken (the pace until
    // two steps are), and the pace they should keep.
    double interval() const;
    double pace() const { return timing_.DivisionTime / kRollStepsPerDivision; }

  private:
    const bool virtualClock_;
    Scale scale_;
    RollTiming timing_{};
    uint16_t record_[2][SDK_ROLL_LENGTH] = {};
    double stepTimes_[SDK_ROLL_LENGTH] = {}; // when each entry's step was taken, oldest first
    uint32_t filled_ = 0;
};

} // namespace viewer
