#include "zip_recording.h"

#include <vector>

namespace record {

ZipRecording::ZipRecording(Format format, const RecordingInfo &info,
                           std::unique_ptr<OutputFile> file, bool forceZip64)
    : RecordingWriter(format, info), file_(std::move(file)),
      zip_(*file_, info.startTime, forceZip64) {}

bool ZipRecording::commitGroup() { return zip_.commit() || fail(zip_.error()); }

bool ZipRecording::takeWholeGroups(std::string &error) {
    untouched_ = true;
    if (zip_.hasDirectory()) {
        error = file_->path() + " is whole: it has its zip directory";
        return false;
    }
    uint64_t wholeEnd = 0, groups = 0, samples = 0;
    bool first = true, inGroup = false, known = true;
    ZipEntry start;
    zip_.scanWhole([&](const ZipEntry &entry) {
        if (first && entry.name != firstEntry()) known = false;
        if (first) zip_.useTimeOf(entry);
        first = false;
        if (startsGroup(entry)) {
            start = entry;
            inGroup = true;
        }
        if (inGroup && !endsGroup(entry)) return;
        uint64_t groupSamples = 0;
        if (inGroup && samplesOfGroup(start, groupSamples)) {
            ++groups;
            samples += groupSamples;
        }
        inGroup = false;
        wholeEnd = entry.dataOffset + entry.size;
    });
    if (first || !known) {
        error = file_->path() + " does not start as a " + formatName(format()) + " recording does";
        return false;
    }
    if (!zip_.cut(wholeEnd)) {
        error = zip_.error();
        return false;
    }
    setCounts(info_.acquisition == Acquisition::Roll ? 0 : groups, samples);
    untouched_ = false;
    return true;
}

bool ZipRecording::close(bool) {
    if (untouched_) {
        file_->close();
        return false;
    }
    // Roll samples that wait for their chunk are written even after a failed
    // append: they are whole samples, and the disk may take them.
    flushRoll();
    for (;;) {
        const uint64_t end = zip_.end();
        if (writeTrailer() && zip_.writeDirectory()) break;
        const std::string reason = zip_.error();
        const bool full = file_->outOfSpace();
        // What the disk still took of the directory.
        const uint64_t room = file_->size() > end ? file_->size() - end : 0;
        zip_.cut(end);
        fail(reason);
        if (!full || !dropGroupsFor(room)) {
            file_->close();
            return fail(reason);
        }
    }
    return file_->close() || fail(file_->error());
}

// Drops the last groups, as few as leave room for the directory of the rest
// by the sizes of their entries: the room the disk had for the directory
// and what the dropped groups give back. At least one goes.
bool ZipRecording::dropGroupsFor(uint64_t room) {
    struct Group {
        uint64_t start, directoryBefore;
    };
    std::vector<Group> groups; // 16 bytes a record, on this path alone
    uint64_t directory = 0;
    if (!zip_.forEach(0, zip_.end(), [&](const ZipEntry &entry) {
            if (startsGroup(entry)) groups.push_back({entry.headerOffset, directory});
            directory += zip_.directoryBytes(entry);
            return true;
        }))
        return false;
    if (groups.empty()) return false;
    size_t keep = groups.size() - 1;
    const uint64_t end = zip_.end();
    while (keep > 0 && groups[keep].directoryBefore + trailerBytes(keep) + zip_.endRecordBytes() >
                           room + (end - groups[keep].start))
        --keep;
    uint64_t dropped = 0;
    bool counted = true;
    if (!zip_.forEach(groups[keep].start, end,
                      [&](const ZipEntry &entry) {
                          uint64_t samples = 0;
                          if (startsGroup(entry))
                              counted = samplesOfGroup(entry, samples) && counted;
                          dropped += samples;
                          return true;
                      }) ||
        !counted || !zip_.cut(groups[keep].start))
        return false;
    const uint64_t groupsDropped = groups.size() - keep;
    const bool roll = info_.acquisition == Acquisition::Roll;
    setCounts(records() - (roll ? 0 : groupsDropped), samples() - dropped);
    return true;
}

} // namespace record
