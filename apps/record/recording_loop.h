// The recorder's loops: triggered captures, or roll mode's steps, streamed
// to a writer until a limit, a stop request or a failure ends them. The
// writer appends on a thread of its own (write_queue.h) while the next
// capture goes on; a loop returns once everything it read is appended, and
// holds one read and the queue's few buffers, however long it runs.
#pragma once

#include "SDKVESKDLL.hpp"
#include "record_volts.h"
#include "recording_writer.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace recorder {

struct Run {
    std::optional<uint64_t> count;  // records, or roll samples a channel
    std::optional<double> duration; // seconds of the wall clock
    std::optional<double> every;    // seconds between capture starts
    double timeoutSeconds = 30;     // the longest wait for one record
    bool instant = false;           // the simulated instrument's captures take no time
    double clockFactor = 1;         // the simulated instrument's clock runs this much faster
    std::function<bool()> stop;     // asked between polls and steps: true ends the run
    // After each append, on the writer's thread: what the file holds so far
    // and the seconds since the run began.
    std::function<void(const record::RecordingWriter &, double)> progress;
};

enum class Ending {
    Finished,    // the count or the duration reached, or no limit
    Stopped,     // run.stop() said so
    Gone,        // the instrument vanished
    NoRecord,    // no record within the timeout
    WriteFailed, // the writer refused (its error() says why, or writeError)
};

struct Outcome {
    Ending ending = Ending::Finished;
    double seconds = 0;     // how long the run took
    uint64_t lateSteps = 0; // roll: steps taken more than a pace after they were due
    std::string writeError; // a failure of the writer's thread that the writer did not tell
};

// Captures records with the instrument's setting (applied), each converted
// to `shape` and appended.
Outcome recordTriggered(sdkveskdll::Instrument &instrument, RecordShape shape,
                        record::RecordingWriter &writer, const Run &run);

// Rolls with the instrument's setting, appending each step's sample of both
// channels with its time (seconds on the instrument's clock since the roll
// began) in runs of at most kRollRunSamples or kRollRunSeconds.
constexpr std::size_t kRollRunSamples = 1000;
constexpr double kRollRunSeconds = 0.25;
Outcome recordRoll(sdkveskdll::Instrument &instrument, record::RecordingWriter &writer,
                   const Run &run);

} // namespace recorder
