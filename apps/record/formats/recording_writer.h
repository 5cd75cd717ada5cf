// The recorder's file writers: a recording of triggered records or of roll
// samples, streamed to one file in the format its extension names.
//
//   auto writer = record::openRecording("night.sr", info, {}, error);
//   while (...) if (!writer->appendRecord(record)) break;  // error() says why
//   writer->finish();  // false when anything failed: the file is still valid
//
// Every writer holds at most one record (or a bounded chunk of roll samples)
// in memory, however long the recording. Each append reaches the operating
// system before it returns, so a crash of the program loses at most what was
// in flight; what each format then leaves is in docs/recording.md.
//
// A writer is used from one thread at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace record {

enum class Format { SigrokSession, Wav, Hdf5, Csv, NumPy };

// The format a file name's extension names (.sr, .wav, .h5/.hdf5, .csv,
// .npz, any case); nothing for another one.
std::optional<Format> formatForPath(const std::string &path);
// The format of a name as a user gives it ("sr", "wav", "hdf5", "csv", "npz").
std::optional<Format> formatForName(const std::string &name);
const char *formatName(Format format);
// The extension a file of the format takes (".sr", ".wav", ".h5", ".csv", ".npz").
const char *formatExtension(Format format);
// Whether this build writes the format (HDF5 is written natively only).
bool formatAvailable(Format format);
// Whether the format holds records `sampleInterval` seconds apart: any
// interval but in the one-rate formats (the sigrok session, WAV), whose rate
// must be a whole number of hertz they can hold; `problem` says why not.
bool intervalAccepted(Format format, double sampleInterval, std::string &problem);

struct ChannelSettings {
    double voltsPerDivision = 1.0;
    uint16_t voltageCode = 6; // 0..8: 10 mV .. 5 V per division
    uint16_t position = 128;  // 0 V at sample code 256 - position
    uint16_t coupling = 1;    // 0 AC, 1 DC, 2 ground
};

// The settings a record was captured with.
struct CaptureSettings {
    uint16_t timeBase = 13; // 0 (4 ns/div) .. 24 (0.4 s/div)
    double secondsPerDivision = 100e-6;
    std::array<ChannelSettings, 2> channels;
    uint16_t triggerSource = 0;    // 0 channel 1, 1 channel 2, 2 external
    uint16_t triggerSlope = 0;     // 0 rising, else falling
    double triggerLevel = 0.0;     // volts
    uint16_t triggerPosition = 50; // percent of the record before the trigger
    uint16_t recordLength = 10;    // 10 = 10K, 32 = 32K samples per channel
    uint16_t interpolation = 1;    // 0 step, 2 linear, else sin(x)/x
    bool rawRecords = false;       // raw records rather than the expanded ones
};

enum class Acquisition { Triggered, Roll };

// What a recording is, given when it is opened.
struct RecordingInfo {
    Acquisition acquisition = Acquisition::Triggered;
    // Printable ASCII, 1..32 characters, none of = [ ] or a quote.
    std::array<std::string, 2> channelNames{"CH1", "CH2"};
    // Seconds between samples: the triggered records' own, or the roll
    // step's. The sigrok session and WAV hold one sample rate for the whole
    // file, and it must be a whole number of hertz: these formats refuse a
    // recording without one and a record of another interval.
    double sampleInterval = 0.0;
    double startTime = 0.0; // when the recording started, Unix time in seconds (UTC)
    CaptureSettings settings;
};

// One triggered record: both channels in volts, as the application kit
// computes them from the codes.
struct TriggeredRecord {
    const double *volts[2] = {nullptr, nullptr};
    size_t samples = 0;          // per channel, 1 .. kMaxSamplesPerAppend
    double sampleInterval = 0.0; // seconds, > 0
    uint32_t triggerIndex = 0;   // index of the trigger sample
    double captureTime = 0.0;    // seconds since the recording started
    bool forced = false;         // the trigger was forced, not met
    CaptureSettings settings;
};

// A run of roll samples, each with its own time.
struct RollRun {
    const double *times = nullptr; // seconds since the recording started
    const double *volts[2] = {nullptr, nullptr};
    size_t samples = 0; // 1 .. kMaxSamplesPerAppend
};

constexpr size_t kMaxSamplesPerAppend = size_t(1) << 20;

struct OpenOptions {
    bool overwrite = false; // replace an existing regular file
};

class RecordingWriter {
  public:
    virtual ~RecordingWriter();
    RecordingWriter(const RecordingWriter &) = delete;
    RecordingWriter &operator=(const RecordingWriter &) = delete;

    // Each returns false on a failure, with error() saying why. The first
    // failure stops the writer: later appends write nothing and return false.
    bool appendRecord(const TriggeredRecord &record);
    bool appendRoll(const RollRun &run);
    // Completes and closes the file; after a failure it still closes it as a
    // valid file of every record that fitted, where the format allows. True
    // only when nothing failed, from opening to closing.
    bool finish();

    const std::string &error() const { return error_; }
    // What the file holds: records (triggered), samples per channel (both
    // kinds). Exact after finish(), also after a failure.
    uint64_t records() const { return records_; }
    uint64_t samples() const { return samples_; }
    uint64_t bytes() const; // the file's size so far
    Format format() const { return format_; }

  protected:
    RecordingWriter(Format format, const RecordingInfo &info);

    virtual bool writeRecord(const TriggeredRecord &record) = 0;
    virtual bool writeRoll(const RollRun &run) = 0;
    // Completes the file. `failed` tells that an append failed before.
    virtual bool close(bool failed) = 0;
    virtual uint64_t fileBytes() const = 0;

    // For the formats: a failure's reason (only the first is kept), and the
    // counts when finishing drops what did not fit.
    bool fail(const std::string &reason);
    void setCounts(uint64_t records, uint64_t samples) {
        records_ = records;
        samples_ = samples;
    }

    const RecordingInfo info_;

  private:
    bool accept(const char *what, size_t samples, const double *const *arrays, size_t count);

    Format format_;
    std::string error_;
    bool failed_ = false;
    bool finished_ = false;
    uint64_t records_ = 0;
    uint64_t samples_ = 0;
};

// Opens a new recording at `path` in `format`. The file is made under a
// temporary name beside `path` (created exclusively: whatever already holds
// that name, a planted link included, is left alone) and takes its name once
// its header is written; an existing `path` is refused unless
// `options.overwrite` is set, and must then be a regular file (its mode is
// kept). Returns nothing with `error` set when the recording cannot start.
std::unique_ptr<RecordingWriter> openRecording(const std::string &path, Format format,
                                               const RecordingInfo &info,
                                               const OpenOptions &options, std::string &error);
// The same with the format the extension names.
std::unique_ptr<RecordingWriter> openRecording(const std::string &path, const RecordingInfo &info,
                                               const OpenOptions &options, std::string &error);

// A sigrok session or NumPy archive that a crash cut off has no zip
// directory (written at the end), and its readers refuse it. This finishes
// it in place: every whole record (or chunk of roll samples) stays, the one
// in flight goes, and the directory (and the NumPy summary) is written.
// CSV, WAV and HDF5 files need nothing of the kind: they stay readable.
struct Recovered {
    uint64_t records = 0; // the whole chunks of a sigrok session: one per record
    uint64_t samples = 0; // per channel
};
bool recoverRecording(const std::string &path, Recovered &recovered, std::string &error);

} // namespace record
