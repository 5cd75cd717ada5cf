// What the zip-based formats (sigrok session, NumPy archive) share: each
// record, or each chunk of roll samples, is a group of entries written in
// one go; finishing writes what comes last (the NumPy summary) and the zip
// directory. When that does not fit on the disk, as few of the last groups
// are dropped as leave room for it: the file stays valid with every record
// that fitted beside its directory.
#pragma once

#include "output_file.h"
#include "recording_writer.h"
#include "roll_chunk.h"
#include "zip_archive.h"

#include <memory>
#include <string>

namespace record {

class ZipRecording : public RecordingWriter {
  public:
    // For a file cut off by a crash: keeps its whole groups, drops the one
    // in flight and counts what stays; finish() then writes the rest.
    // False when the file does not start as this format does.
    bool takeWholeGroups(std::string &error);

  protected:
    ZipRecording(Format format, const RecordingInfo &info, std::unique_ptr<OutputFile> file,
                 bool forceZip64);

    // Writes what was staged in zip_ as one group.
    bool commitGroup();
    // Writes the roll samples that wait for their chunk to fill.
    virtual bool flushRoll() = 0;
    RollChunk roll_;
    // Writes what precedes the directory at zip_.end().
    virtual bool writeTrailer() { return true; }
    // The bytes writeTrailer() takes with `groups` groups, its zip header
    // and its directory entry included.
    virtual uint64_t trailerBytes(uint64_t) const { return 0; }
    // Whether an entry starts a group; if so, the samples per channel it
    // holds (a read of the file may be needed).
    virtual bool startsGroup(const ZipEntry &entry) const = 0;
    virtual bool endsGroup(const ZipEntry &entry) const = 0;
    virtual const char *firstEntry() const = 0;
    virtual bool samplesOfGroup(const ZipEntry &entry, uint64_t &samples) = 0;

    bool close(bool failed) override;
    uint64_t fileBytes() const override { return file_->size(); }

    std::unique_ptr<OutputFile> file_;
    ZipArchive zip_;

  private:
    bool dropGroupsFor(uint64_t room);

    bool untouched_ = false; // a file refused for finishing: closed as it was
};

} // namespace record
