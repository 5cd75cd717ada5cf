// CSV: a header line naming the units, then one line per sample: seconds
// (from the record's trigger sample, or the roll sample's own time) and both
// channels' volts, each in the shortest text that reads back as the same
// double. Every triggered record ends with a blank line, so after a crash a
// record without one is the one that was in flight. Each append reaches the
// file before it returns.
#include "format_writers.h"
#include "output_file.h"

#include <charconv>

namespace record {
namespace {

constexpr const char *kHeader = "time_s,ch1_V,ch2_V\n";
constexpr size_t kBlockBytes = 256 * 1024; // written as it fills: memory stays flat

class CsvWriter final : public RecordingWriter {
  public:
    CsvWriter(const RecordingInfo &info, std::unique_ptr<OutputFile> file)
        : RecordingWriter(Format::Csv, info), file_(std::move(file)), committed_(file_->size()) {}
    ~CsvWriter() override { finish(); }

  private:
    bool writeRecord(const TriggeredRecord &record) override {
        const double trigger = static_cast<double>(record.triggerIndex);
        for (size_t i = 0; i < record.samples; ++i)
            if (!row((static_cast<double>(i) - trigger) * record.sampleInterval, record.volts[0][i],
                     record.volts[1][i]))
                return false;
        block_ += '\n';
        return commit();
    }

    bool writeRoll(const RollRun &run) override {
        for (size_t i = 0; i < run.samples; ++i)
            if (!row(run.times[i], run.volts[0][i], run.volts[1][i])) return false;
        return commit();
    }

    bool close(bool) override { return file_->close() || fail(file_->error()); }

    uint64_t fileBytes() const override { return file_->size(); }

    void number(double value) {
        char text[32];
        const auto result = std::to_chars(text, text + sizeof text, value);
        block_.append(text, result.ptr);
    }

    bool row(double time, double ch1, double ch2) {
        number(time);
        block_ += ',';
        number(ch1);
        block_ += ',';
        number(ch2);
        block_ += '\n';
        return block_.size() < kBlockBytes || flush();
    }

    bool flush() {
        const bool ok = file_->append(block_.data(), block_.size());
        block_.clear();
        if (ok) return true;
        // Nothing of the record stays: the file ends with the last whole one.
        file_->truncate(committed_);
        return fail(file_->error());
    }

    bool commit() {
        if (!flush()) return false;
        committed_ = file_->size();
        return true;
    }

    std::unique_ptr<OutputFile> file_;
    uint64_t committed_;
    std::string block_;
};

} // namespace

std::unique_ptr<RecordingWriter> openCsv(const std::string &path, const RecordingInfo &info,
                                         const FormatOptions &options, std::string &error) {
    auto file = OutputFile::create(path, options.open.overwrite, error);
    if (!file) return nullptr;
    const std::string header = kHeader;
    if (!file->append(header.data(), header.size()) || !file->publish()) {
        error = file->error();
        return nullptr;
    }
    return std::make_unique<CsvWriter>(info, std::move(file));
}

} // namespace record
