#include "zip_archive.h"

#include "little_endian.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>

namespace record {
namespace {

constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr uint32_t kDirectorySignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr size_t kLocalHeaderBytes = 30;
constexpr uint16_t kVersionStored = 20, kVersionZip64 = 45;
constexpr uint32_t kNoValue32 = 0xFFFFFFFF;
constexpr uint16_t kNoValue16 = 0xFFFF;
constexpr size_t kDirectoryBlock = 64 * 1024;

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civilFromDays(int64_t days, int &year, int &month, int &day) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shifted = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
    month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2));
}

void dosTimeOf(double unixTime, uint16_t &time, uint16_t &date) {
    // Zip's clock starts in 1980; an earlier or unknown time gets its start.
    const double earliest = 315532800.0; // 1980-01-01 00:00:00 UTC
    const int64_t seconds = std::isfinite(unixTime) && unixTime > earliest && unixTime < 4e9
                                ? static_cast<int64_t>(unixTime)
                                : static_cast<int64_t>(earliest);
    int year, month, day;
    civilFromDays(seconds / 86400, year, month, day);
    const int64_t ofDay = seconds % 86400;
    time = static_cast<uint16_t>((ofDay / 3600) << 11 | (ofDay / 60 % 60) << 5 | (ofDay % 60) / 2);
    date = static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day);
}

} // namespace

ZipArchive::ZipArchive(OutputFile &file, double unixTime, bool forceZip64)
    : file_(file), forceZip64_(forceZip64), end_(file.size()) {
    dosTimeOf(unixTime, dosTime_, dosDate_);
}

void ZipArchive::putLocalHeader(std::vector<unsigned char> &out, std::string_view name,
                                uint32_t crc, uint64_t size) const {
    le::put32(out, kLocalHeaderSignature);
    le::put16(out, kVersionStored);
    le::put16(out, 0); // flags
    le::put16(out, 0); // stored
    le::put16(out, dosTime_);
    le::put16(out, dosDate_);
    le::put32(out, crc);
    le::put32(out, static_cast<uint32_t>(size)); // compressed
    le::put32(out, static_cast<uint32_t>(size));
    le::put16(out, static_cast<uint16_t>(name.size()));
    le::put16(out, 0); // extra
    out.insert(out.end(), name.begin(), name.end());
}

void ZipArchive::stage(std::string_view name, std::initializer_list<ZipPiece> pieces) {
    uLong crc = crc32(0, nullptr, 0);
    uint64_t size = 0;
    for (const ZipPiece &piece : pieces) {
        crc = crc32_z(crc, static_cast<const Bytef *>(piece.data), piece.bytes);
        size += piece.bytes;
    }
    putLocalHeader(staged_, name, static_cast<uint32_t>(crc), size);
    for (const ZipPiece &piece : pieces) {
        const auto *bytes = static_cast<const unsigned char *>(piece.data);
        staged_.insert(staged_.end(), bytes, bytes + piece.bytes);
    }
}

bool ZipArchive::commit() {
    const bool ok = file_.write(end_, staged_.data(), staged_.size());
    if (ok)
        end_ += staged_.size();
    else
        file_.truncate(end_); // best effort: what was written of it goes
    staged_.clear();
    return written(ok);
}

bool ZipArchive::beginEntry(std::string_view name, uint64_t size) {
    std::vector<unsigned char> header;
    putLocalHeader(header, name, 0, size);
    entryHeader_ = end_;
    entryLeft_ = size;
    entryCrc_ = static_cast<uint32_t>(crc32(0, nullptr, 0));
    return written(file_.write(end_, header.data(), header.size()));
}

bool ZipArchive::entryData(const void *data, size_t bytes) {
    if (bytes > entryLeft_) {
        error_ = "zip entry overrun (an internal fault)";
        return false;
    }
    // No data: zlib's CRC of a null buffer is its initial value, not the sum so far.
    if (bytes == 0) return true;
    entryCrc_ = static_cast<uint32_t>(crc32_z(entryCrc_, static_cast<const Bytef *>(data), bytes));
    entryLeft_ -= bytes;
    return written(file_.append(data, bytes));
}

bool ZipArchive::endEntry() {
    if (entryLeft_ != 0) {
        error_ = "zip entry cut short (an internal fault)";
        return false;
    }
    unsigned char crc[4];
    le::store32(crc, entryCrc_);
    if (!file_.write(entryHeader_ + 14, crc, sizeof crc)) return written(false);
    end_ = file_.size();
    return written(true);
}

bool ZipArchive::cut(uint64_t end) {
    if (!file_.truncate(end)) return written(false);
    end_ = end;
    return written(true);
}

bool ZipArchive::damaged(uint64_t offset) {
    error_ = "the archive " + file_.path() + " is damaged at byte " + std::to_string(offset);
    return false;
}

ZipArchive::Header ZipArchive::readHeader(uint64_t at, ZipEntry &entry, uint32_t &crc) {
    unsigned char header[kLocalHeaderBytes];
    if (!file_.read(at, header, sizeof header)) return Header::Unread;
    if (le::get32(header) != kLocalHeaderSignature) return Header::None;
    const uint16_t nameBytes = le::get16(header + 26), extraBytes = le::get16(header + 28);
    entry.name.resize(nameBytes);
    if (!file_.read(at + kLocalHeaderBytes, entry.name.data(), nameBytes)) return Header::Unread;
    entry.headerOffset = at;
    entry.dataOffset = at + kLocalHeaderBytes + nameBytes + extraBytes;
    entry.size = le::get32(header + 22);
    entry.dosTime = le::get16(header + 10);
    entry.dosDate = le::get16(header + 12);
    crc = le::get32(header + 14);
    return Header::Read;
}

bool ZipArchive::forEach(uint64_t from, uint64_t end,
                         const std::function<bool(const ZipEntry &)> &visit) {
    ZipEntry entry;
    uint32_t crc;
    for (uint64_t at = from; at < end;) {
        const Header header = readHeader(at, entry, crc);
        if (header == Header::Unread) return written(false);
        if (header == Header::None) return damaged(at);
        at = entry.dataOffset + entry.size;
        if (at > end) return damaged(entry.headerOffset);
        if (!visit(entry)) break;
    }
    return written(true);
}

uint64_t ZipArchive::scanWhole(const std::function<void(const ZipEntry &)> &visit) {
    const uint64_t size = file_.size();
    std::vector<unsigned char> block(kDirectoryBlock);
    ZipEntry entry;
    uint32_t crc;
    uint64_t at = 0;
    while (at + kLocalHeaderBytes <= size && readHeader(at, entry, crc) == Header::Read &&
           entry.dataOffset + entry.size <= size) {
        uLong computed = crc32(0, nullptr, 0);
        bool readable = true;
        for (uint64_t done = 0; done < entry.size && readable;) {
            const size_t part =
                static_cast<size_t>(std::min<uint64_t>(block.size(), entry.size - done));
            readable = file_.read(entry.dataOffset + done, block.data(), part);
            computed = crc32_z(computed, block.data(), part);
            done += part;
        }
        if (!readable || computed != crc) break;
        visit(entry);
        at = entry.dataOffset + entry.size;
    }
    return at;
}

bool ZipArchive::hasDirectory() {
    unsigned char tail[4];
    const uint64_t size = file_.size();
    return size >= 22 && file_.read(size - 22, tail, sizeof tail) &&
           le::get32(tail) == kEndSignature;
}

uint64_t ZipArchive::directoryBytes(const ZipEntry &entry) const {
    const bool zip64 = forceZip64_ || entry.headerOffset >= kNoValue32;
    return 46 + entry.name.size() + (zip64 ? 12 : 0);
}

bool ZipArchive::writeDirectory() {
    const uint64_t start = end_;
    uint64_t at = start, entries = 0;
    bool anyZip64 = forceZip64_;
    std::vector<unsigned char> block;
    unsigned char local[kLocalHeaderBytes];
    bool ok = true;
    const bool walked = forEach(0, start, [&](const ZipEntry &entry) {
        if (!file_.read(entry.headerOffset, local, sizeof local)) return ok = false;
        const bool zip64 = forceZip64_ || entry.headerOffset >= kNoValue32;
        anyZip64 = anyZip64 || zip64;
        le::put32(block, kDirectorySignature);
        le::put16(block, kVersionZip64); // made by
        le::put16(block, zip64 ? kVersionZip64 : kVersionStored);
        // Flags through the name's length as the local header has them.
        block.insert(block.end(), local + 6, local + 28);
        le::put16(block, zip64 ? 12 : 0); // extra
        le::put16(block, 0);              // comment
        le::put16(block, 0);              // disk
        le::put16(block, 0);              // internal attributes
        le::put32(block, 0);              // external attributes
        le::put32(block, zip64 ? kNoValue32 : static_cast<uint32_t>(entry.headerOffset));
        block.insert(block.end(), entry.name.begin(), entry.name.end());
        if (zip64) {
            le::put16(block, 1); // the zip64 extra: the header's offset alone
            le::put16(block, 8);
            le::put64(block, entry.headerOffset);
        }
        ++entries;
        if (block.size() >= kDirectoryBlock) {
            if (!file_.write(at, block.data(), block.size())) return ok = false;
            at += block.size();
            block.clear();
        }
        return true;
    });
    if (!walked) return false;
    if (!ok) return written(false);
    const uint64_t directoryBytes = at + block.size() - start;
    const bool zip64 =
        anyZip64 || entries >= kNoValue16 || start >= kNoValue32 || directoryBytes >= kNoValue32;
    if (zip64) {
        const uint64_t zip64End = at + block.size();
        le::put32(block, kZip64EndSignature);
        le::put64(block, 44); // the record's size after this field
        le::put16(block, kVersionZip64);
        le::put16(block, kVersionZip64);
        le::put32(block, 0); // this disk
        le::put32(block, 0); // the directory's disk
        le::put64(block, entries);
        le::put64(block, entries);
        le::put64(block, directoryBytes);
        le::put64(block, start);
        le::put32(block, kZip64LocatorSignature);
        le::put32(block, 0);
        le::put64(block, zip64End);
        le::put32(block, 1); // disks
    }
    le::put32(block, kEndSignature);
    le::put16(block, 0);
    le::put16(block, 0);
    const uint16_t count16 = zip64 ? kNoValue16 : static_cast<uint16_t>(entries);
    le::put16(block, count16);
    le::put16(block, count16);
    le::put32(block, zip64 ? kNoValue32 : static_cast<uint32_t>(directoryBytes));
    le::put32(block, zip64 ? kNoValue32 : static_cast<uint32_t>(start));
    le::put16(block, 0); // comment
    if (!file_.write(at, block.data(), block.size())) return written(false);
    at += block.size();
    return written(file_.truncate(at));
}

} // namespace record
