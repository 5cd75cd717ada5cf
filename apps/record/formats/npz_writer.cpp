// The NumPy archive (.npz, read by numpy.load): a zip of .npy arrays.
//   channels                    the two channel names
//   recording                   start time, sample interval, roll or not, and the settings
//   record_NNNNNN_volts         (2, samples) float64 volts of record N
//   record_NNNNNN_time          (samples,) float64 seconds from its trigger sample
//   record_NNNNNN_settings      its row of `records`
//   records                     one row per record: the fields of record_fields.h
//   roll_NNNNNN_time, _volts    a chunk of roll samples: seconds since the start, volts
// `records` is gathered at the end from the records' own rows, read back
// from the file, so that nothing grows in memory as the recording does.
#include "format_writers.h"
#include "little_endian.h"
#include "output_file.h"
#include "record_fields.h"
#include "zip_recording.h"

#include <cstdio>
#include <string>
#include <vector>

namespace record {
namespace {

constexpr size_t kRowBlock = 64 * 1024;

const char *descrOf(FieldType type) {
    switch (type) {
    case FieldType::U8:
        return "|u1";
    case FieldType::U16:
        return "<u2";
    case FieldType::U32:
        return "<u4";
    case FieldType::F64:
        return "<f8";
    }
    return "";
}

std::string structuredDescr(std::initializer_list<FieldSpan> spans) {
    std::string descr = "[";
    for (const FieldSpan &span : spans)
        for (const RowField &field : span)
            descr += std::string(descr.size() > 1 ? ", " : "") + "('" + field.name + "', '" +
                     descrOf(field.type) + "')";
    return descr + "]";
}

// An .npy header (format 1.0) padded so that the data starts 64-aligned.
std::string npyHeader(const std::string &descr, const std::string &shape) {
    std::string dict = "{'descr': " + descr + ", 'fortran_order': False, 'shape': " + shape + ", }";
    const size_t padding = (64 - (10 + dict.size() + 1) % 64) % 64;
    dict.append(padding, ' ');
    dict += '\n';
    std::string header = "\x93NUMPY\x01";
    header += '\0';
    header += static_cast<char>(dict.size() & 0xFF);
    header += static_cast<char>(dict.size() >> 8);
    return header + dict;
}

std::string shapeOf(size_t n) { return "(" + std::to_string(n) + ",)"; }

std::string numbered(const char *prefix, uint64_t n, const char *suffix) {
    char text[64];
    std::snprintf(text, sizeof text, "%s_%06llu_%s.npy", prefix, static_cast<unsigned long long>(n),
                  suffix);
    return text;
}

bool endsWith(const std::string &text, const char *suffix) {
    const std::string tail = suffix;
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

class NumPyWriter final : public ZipRecording {
  public:
    NumPyWriter(const RecordingInfo &info, std::unique_ptr<OutputFile> file, bool forceZip64)
        : ZipRecording(Format::NumPy, info, std::move(file), forceZip64),
          rowDescr_(structuredDescr({recordFields()})), rowHeader_(npyHeader(rowDescr_, "()")) {}
    ~NumPyWriter() override { finish(); }

  private:
    bool writeRecord(const TriggeredRecord &record) override {
        const size_t n = record.samples;
        const uint64_t index = records();
        recordTime_.resize(n);
        const double trigger = static_cast<double>(record.triggerIndex);
        for (size_t i = 0; i < n; ++i)
            recordTime_[i] = (static_cast<double>(i) - trigger) * record.sampleInterval;
        row_.clear();
        const RecordRow row = rowOf(record, static_cast<uint32_t>(index));
        pack(recordFields(), &row, row_);
        const std::string voltsHeader = npyHeader("'<f8'", "(2, " + std::to_string(n) + ")");
        const std::string timeHeader = npyHeader("'<f8'", shapeOf(n));
        const size_t bytes = n * sizeof(double);
        zip_.stage(numbered("record", index, "volts"), {{voltsHeader.data(), voltsHeader.size()},
                                                        {record.volts[0], bytes},
                                                        {record.volts[1], bytes}});
        zip_.stage(numbered("record", index, "time"),
                   {{timeHeader.data(), timeHeader.size()}, {recordTime_.data(), bytes}});
        zip_.stage(numbered("record", index, "settings"),
                   {{rowHeader_.data(), rowHeader_.size()}, {row_.data(), row_.size()}});
        return commitGroup();
    }

    bool writeRoll(const RollRun &run) override {
        return roll_.add(run, [this] { return writeRollChunk(); });
    }

    bool flushRoll() override {
        return roll_.flush([this] { return writeRollChunk(); });
    }

    bool writeRollChunk() {
        const size_t n = roll_.size();
        const std::string voltsHeader = npyHeader("'<f8'", "(2, " + std::to_string(n) + ")");
        const std::string timeHeader = npyHeader("'<f8'", shapeOf(n));
        const size_t bytes = n * sizeof(double);
        zip_.stage(numbered("roll", chunks_, "time"),
                   {{timeHeader.data(), timeHeader.size()}, {roll_.times.data(), bytes}});
        zip_.stage(numbered("roll", chunks_, "volts"), {{voltsHeader.data(), voltsHeader.size()},
                                                        {roll_.volts[0].data(), bytes},
                                                        {roll_.volts[1].data(), bytes}});
        if (!commitGroup()) return false;
        ++chunks_;
        return true;
    }

    // `records`: every record's settings row, read back in order.
    bool writeTrailer() override {
        if (info_.acquisition == Acquisition::Roll) return true;
        const uint64_t count = records(), start = zip_.end();
        const size_t rowBytes = packedBytes(recordFields());
        const std::string header = npyHeader(rowDescr_, shapeOf(count));
        if (!zip_.beginEntry("records.npy", header.size() + count * rowBytes) ||
            !zip_.entryData(header.data(), header.size()))
            return false;
        std::vector<unsigned char> block;
        bool ok = true;
        if (!zip_.forEach(0, start, [&](const ZipEntry &entry) {
                if (!endsWith(entry.name, "_settings.npy")) return true;
                const size_t at = block.size();
                block.resize(at + rowBytes);
                ok = file_->read(entry.dataOffset + rowHeader_.size(), block.data() + at, rowBytes);
                if (ok && block.size() >= kRowBlock) {
                    ok = zip_.entryData(block.data(), block.size());
                    block.clear();
                }
                return ok;
            }))
            return false;
        return ok && zip_.entryData(block.data(), block.size()) && zip_.endEntry();
    }

    uint64_t trailerBytes(uint64_t groups) const override {
        if (info_.acquisition == Acquisition::Roll) return 0;
        const std::string header = npyHeader(rowDescr_, shapeOf(groups));
        const uint64_t name = std::string("records.npy").size();
        return 30 + name + header.size() + groups * packedBytes(recordFields()) + 46 + name + 12;
    }

    bool startsGroup(const ZipEntry &entry) const override {
        return (entry.name.compare(0, 7, "record_") == 0 && endsWith(entry.name, "_volts.npy")) ||
               (entry.name.compare(0, 5, "roll_") == 0 && endsWith(entry.name, "_time.npy"));
    }

    bool endsGroup(const ZipEntry &entry) const override {
        return (entry.name.compare(0, 7, "record_") == 0 &&
                endsWith(entry.name, "_settings.npy")) ||
               (entry.name.compare(0, 5, "roll_") == 0 && endsWith(entry.name, "_volts.npy"));
    }

    const char *firstEntry() const override { return "channels.npy"; }

    bool samplesOfGroup(const ZipEntry &entry, uint64_t &samples) override {
        unsigned char start[10];
        if (!file_->read(entry.dataOffset, start, sizeof start)) return false;
        const uint64_t data = entry.size - sizeof start - le::get16(start + 8);
        const bool volts = endsWith(entry.name, "_volts.npy");
        samples = data / (volts ? 2 * sizeof(double) : sizeof(double));
        return true;
    }

    const std::string rowDescr_, rowHeader_;
    std::vector<unsigned char> row_;
    std::vector<double> recordTime_;
    uint64_t chunks_ = 0;
};

std::string utf32(const std::string &ascii, size_t width) {
    std::string out;
    for (size_t i = 0; i < width; ++i) {
        out += i < ascii.size() ? ascii[i] : '\0';
        out.append(3, '\0');
    }
    return out;
}

} // namespace

std::unique_ptr<ZipRecording> resumeNumPy(const RecordingInfo &info,
                                          std::unique_ptr<OutputFile> file) {
    return std::make_unique<NumPyWriter>(info, std::move(file), false);
}

std::unique_ptr<RecordingWriter> openNumPy(const std::string &path, const RecordingInfo &info,
                                           const FormatOptions &options, std::string &error) {
    auto file = OutputFile::create(path, options.open.overwrite, error);
    if (!file) return nullptr;
    ZipArchive zip(*file, info.startTime, options.forceZip64);

    const size_t width = std::max(info.channelNames[0].size(), info.channelNames[1].size());
    const std::string namesHeader = npyHeader("'<U" + std::to_string(width) + "'", "(2,)");
    const std::string names =
        utf32(info.channelNames[0], width) + utf32(info.channelNames[1], width);
    zip.stage("channels.npy",
              {{namesHeader.data(), namesHeader.size()}, {names.data(), names.size()}});

    RecordingRow recording;
    recording.startTime = info.startTime;
    recording.sampleInterval = info.sampleInterval;
    recording.roll = info.acquisition == Acquisition::Roll ? 1 : 0;
    const RecordRow settings = rowOf(info.settings);
    std::vector<unsigned char> row;
    pack(recordingFields(), &recording, row);
    pack(settingsFields(), &settings, row);
    const std::string rowHeader =
        npyHeader(structuredDescr({recordingFields(), settingsFields()}), "()");
    zip.stage("recording.npy", {{rowHeader.data(), rowHeader.size()}, {row.data(), row.size()}});

    if (!zip.commit() || !file->publish()) {
        error = zip.error();
        return nullptr;
    }
    return std::make_unique<NumPyWriter>(info, std::move(file), options.forceZip64);
}

} // namespace record
