#include "recording_writer.h"

#include <cmath>

namespace record {

RecordingWriter::RecordingWriter(Format format, const RecordingInfo &info)
    : info_(info), format_(format) {}

RecordingWriter::~RecordingWriter() = default;

bool RecordingWriter::fail(const std::string &reason) {
    if (error_.empty()) error_ = reason;
    failed_ = true;
    return false;
}

bool RecordingWriter::accept(const char *what, size_t samples, const double *const *arrays,
                             size_t count) {
    if (finished_) return fail(std::string("a ") + what + " came after the recording was finished");
    if (failed_) return false;
    const bool roll = info_.acquisition == Acquisition::Roll;
    if (roll != (std::string(what) == "roll run"))
        return fail(std::string("a ") + what + " in a recording of " +
                    (roll ? "roll samples" : "triggered records"));
    if (samples == 0 || samples > kMaxSamplesPerAppend)
        return fail(std::string("a ") + what + " of " + std::to_string(samples) +
                    " samples (1 to " + std::to_string(kMaxSamplesPerAppend) + " per append)");
    for (size_t i = 0; i < count; ++i)
        if (arrays[i] == nullptr) return fail(std::string("a ") + what + " without its samples");
    return true;
}

bool RecordingWriter::appendRecord(const TriggeredRecord &record) {
    if (!accept("triggered record", record.samples, record.volts, 2)) return false;
    if (!(std::isfinite(record.sampleInterval) && record.sampleInterval > 0))
        return fail("a triggered record without a sample interval");
    if (!writeRecord(record)) return fail("the record was not written");
    ++records_;
    samples_ += record.samples;
    return true;
}

bool RecordingWriter::appendRoll(const RollRun &run) {
    const double *arrays[] = {run.times, run.volts[0], run.volts[1]};
    if (!accept("roll run", run.samples, arrays, 3)) return false;
    if (!writeRoll(run)) return fail("the roll samples were not written");
    samples_ += run.samples;
    return true;
}

bool RecordingWriter::finish() {
    if (finished_) return !failed_;
    finished_ = true;
    if (!close(failed_)) failed_ = true;
    return !failed_;
}

uint64_t RecordingWriter::bytes() const { return fileBytes(); }

} // namespace record
