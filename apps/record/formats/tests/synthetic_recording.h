// A recording made up for the tests and the benchmark: records (or runs of
// roll samples) whose volts are the application kit's volts of codes from a
// fixed integer pattern, so that every build makes the same numbers.
#pragma once

#include "recording_writer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace record::synthetic {

// The settings of every synthetic record: 100 us/div, channel 1 at 200 mV/div,
// channel 2 at 100 mV/div, so that all volts lie within +-1 V (what sox
// reads of a float WAV without clipping).
RecordingInfo info(bool roll);

class Source {
  public:
    Source(size_t samples, bool roll);
    // Record (or roll run) `n`: the arrays stay valid until the next call.
    const TriggeredRecord &record(uint64_t n);
    const RollRun &run(uint64_t n);

  private:
    void fill(uint64_t n);

    size_t samples_;
    RecordingInfo info_;
    std::vector<double> volts_[2], times_;
    TriggeredRecord record_;
    RollRun run_;
};

} // namespace record::synthetic
