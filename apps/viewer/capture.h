// One record as the screen holds it: both channels' expanded records (aligned
// in software when asked, averaged when asked) or roll records, with the
// settings they were captured with and where their samples and the screen's
// window lie. Immutable once made: frames, the history and the CSV export
// share it.
#pragma once

#include "sample_span.h"
#include "settings.h"

#include "SDKVESKDLL.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace viewer {

struct Capture {
    uint64_t sequence = 0;        // counts the records since the program started
    uint64_t settingsVersion = 0; // the settings store's version it was captured with
    int64_t readAtMicros = 0;     // wall clock of the read
    Settings settings;            // in force when it was captured
    AcquisitionSettings acq{};    // as the records were expanded
    // The entries of each channel: the expanded record laid out as the
    // library wrote it (or the 501 entries of a roll record).
    std::vector<uint16_t> records[2];
    SampleSpan span;                           // the entries that hold samples
    uint32_t windowFirst = 0, windowCount = 0; // the entries the screen shows
    double interval = 0;                       // seconds between two entries
    double triggerEntry = 0;                   // the entry at 0 s
    int softTriggerIndex = -1;     // aligned in software: the window's trigger entry; -1 otherwise
    bool triggered = true;         // false: forced by the auto sweep (and every roll step)
    bool roll = false;             // roll records, the newest entry at 0 s
    bool fresh[2] = {true, true};  // the channels this read brought (alternate mode: one)
    uint32_t averaged[2] = {1, 1}; // records averaged into each channel
    // The raw records it was made from (the last step's read in roll mode),
    // when the acquisition keeps them (AcquisitionOptions); empty otherwise.
    std::vector<uint16_t> raw[2];
    // Roll mode: each channel's frequency from the read of the last step, at
    // the instrument's own rate (0 without a whole period).
    double rollReadFrequency[2] = {0, 0};

    // Seconds of an entry from the trigger (or, rolling, from the newest entry).
    double entryTime(double entry) const { return (entry - triggerEntry) * interval; }
    // Volts of a channel's code, at the capture's range and position.
    double volts(int channel, uint16_t code) const;
};

// A record as the screen holds it, from the frame's steps taken on a read
// acquired with `acq` and `s` (`aligned`: on the software trigger): the
// expanded records, their samples, the screen's window and where 0 s lies.
// What the acquisition alone knows (sequence, time of the read, trigger,
// channels read, settings version, raw records) is left to it.
std::shared_ptr<Capture> captureOf(const AcquisitionSettings &acq, const sdkveskdll::Frame &frame,
                                   const Settings &s, bool aligned);

// The capture's entries that hold samples as CSV: time in seconds, then each
// channel in volts.
std::string recordsCsv(const Capture &capture);

} // namespace viewer
