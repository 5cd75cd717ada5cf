// A zip archive of stored (uncompressed) entries, written as it goes: each
// entry's local header carries its size and CRC, and the central directory
// is made at the end by walking those headers back from the file, so the
// writer keeps nothing per entry in memory. Zip64 records appear where
// offsets or the entry count need them. The sigrok session and the NumPy
// archive are such archives.
#pragma once

#include "output_file.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace record {

struct ZipPiece {
    const void *data;
    size_t bytes;
};

struct ZipEntry {
    std::string name;
    uint64_t headerOffset = 0;
    uint64_t dataOffset = 0;
    uint64_t size = 0;
    uint16_t dosTime = 0, dosDate = 0;
};

class ZipArchive {
  public:
    // Entries get the DOS time of `unixTime`. `forceZip64` gives every entry
    // and the archive zip64 records, as past 4 GiB (for tests).
    ZipArchive(OutputFile &file, double unixTime, bool forceZip64 = false);

    // Stages an entry of the pieces in memory; commit() writes everything
    // staged in one write at the end of the archive, or on a failure cuts the
    // file back to where it was and returns false (file().error()).
    void stage(std::string_view name, std::initializer_list<ZipPiece> pieces);
    bool commit();

    // An entry of `size` bytes written piece by piece (its CRC is put in its
    // header at the end).
    bool beginEntry(std::string_view name, uint64_t size);
    bool entryData(const void *data, size_t bytes);
    bool endEntry();

    // The end of the last complete entry.
    uint64_t end() const { return end_; }
    // Cuts the archive back to `end`, the start of an entry.
    bool cut(uint64_t end);
    // Visits the entries from the one at `from` to the last that starts
    // before `end`, in order; stops early when the visitor returns false.
    // False on a read failure or a damaged header.
    bool forEach(uint64_t from, uint64_t end, const std::function<bool(const ZipEntry &)> &visit);
    // Visits the whole entries from the file's start (header, name and data
    // within the file, the data of the CRC its header says) until the first
    // that is not; returns where that one starts, or the file's end.
    uint64_t scanWhole(const std::function<void(const ZipEntry &)> &visit);
    // Whether the file ends with a zip directory's end record.
    bool hasDirectory();
    // New entries get the time of an existing one.
    void useTimeOf(const ZipEntry &entry) {
        dosTime_ = entry.dosTime;
        dosDate_ = entry.dosDate;
    }

    // Writes the central directory of every entry after the last one; the
    // file ends there.
    bool writeDirectory();
    // The bytes an entry takes in the directory, and the end records at most.
    uint64_t directoryBytes(const ZipEntry &entry) const;
    static constexpr uint64_t endRecordBytes() { return 22 + 56 + 20; }

    OutputFile &file() { return file_; }
    // Why the last call failed.
    const std::string &error() const { return error_.empty() ? file_.error() : error_; }

  private:
    void putLocalHeader(std::vector<unsigned char> &out, std::string_view name, uint32_t crc,
                        uint64_t size) const;
    // The local header at `at` and its name.
    enum class Header { Read, None, Unread };
    Header readHeader(uint64_t at, ZipEntry &entry, uint32_t &crc);
    bool damaged(uint64_t offset);
    bool written(bool ok) {
        if (ok) error_.clear();
        return ok;
    }

    OutputFile &file_;
    uint16_t dosTime_ = 0, dosDate_ = 0;
    bool forceZip64_;
    uint64_t end_ = 0;
    std::vector<unsigned char> staged_;
    uint64_t entryHeader_ = 0, entryLeft_ = 0;
    uint32_t entryCrc_ = 0;
    std::string error_;
};

} // namespace record
