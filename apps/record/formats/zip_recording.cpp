#include "zip_recording.h"

namespace record {

ZipRecording::ZipRecording(Format format, const RecordingInfo &info,
                           std::unique_ptr<OutputFile> file, bool forceZip64)
    : RecordingWriter(format, info), file_(std::move(file)),
      zip_(*file_, info.startTime, forceZip64) {}

bool ZipRecording::commitGroup() { return zip_.commit() || fail(zip_.error()); }

bool ZipRecording::close(bool) {
    // Roll samples that wait for their chunk are written even after a failed
    // append: they are whole samples, and the disk may take them.
    flushRoll();
    for (;;) {
        const uint64_t end = zip_.end();
        if (writeTrailer() && zip_.writeDirectory()) break;
        const std::string reason = zip_.error();
        const bool full = file_->outOfSpace();
        zip_.cut(end);
        fail(reason);
        if (!full || !dropLastGroup()) {
            file_->close();
            return fail(reason);
        }
    }
    return file_->close() || fail(file_->error());
}

bool ZipRecording::dropLastGroup() {
    ZipEntry last;
    bool found = false;
    if (!zip_.forEach(zip_.end(), [&](const ZipEntry &entry) {
            if (startsGroup(entry)) {
                last = entry;
                found = true;
            }
            return true;
        }))
        return false;
    uint64_t samples = 0;
    if (!found || !samplesOfGroup(last, samples) || !zip_.cut(last.headerOffset)) return false;
    const bool roll = info_.acquisition == Acquisition::Roll;
    setCounts(records() - (roll ? 0 : 1), this->samples() - samples);
    return true;
}

} // namespace record
