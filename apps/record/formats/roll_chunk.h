// Roll samples gathered into a chunk before a format writes them: at most
// kRollChunkSamples per channel, or kRollChunkSeconds of their times. That is
// what a crash can lose of a roll in the formats that write chunks (the sigrok
// session, the NumPy archive, HDF5).
#pragma once

#include "recording_writer.h"

#include <cstddef>
#include <vector>

namespace record {

constexpr size_t kRollChunkSamples = 8192;
constexpr double kRollChunkSeconds = 1.0;

class RollChunk {
  public:
    // Takes the run's samples; each time the chunk is full, `write()` takes
    // it (false on a failure, which ends the run) and it starts again empty.
    template <class Write> bool add(const RollRun &run, Write &&write) {
        if (times.capacity() < kRollChunkSamples) // all of its room at once: memory stays flat
            for (auto *values : {&times, &volts[0], &volts[1]})
                values->reserve(kRollChunkSamples);
        for (size_t i = 0; i < run.samples; ++i) {
            times.push_back(run.times[i]);
            volts[0].push_back(run.volts[0][i]);
            volts[1].push_back(run.volts[1][i]);
            if ((times.size() >= kRollChunkSamples ||
                 times.back() - times.front() >= kRollChunkSeconds) &&
                !flush(write))
                return false;
        }
        return true;
    }

    // Has `write()` take what the chunk holds, if anything.
    template <class Write> bool flush(Write &&write) {
        if (times.empty()) return true;
        const bool written = write();
        for (auto *values : {&times, &volts[0], &volts[1]})
            values->clear();
        return written;
    }

    size_t size() const { return times.size(); }

    std::vector<double> times, volts[2];
};

} // namespace record
