// The sigrok session: a zip of `version` (2), `metadata` (the sample rate
// and both analog channels, written first: it is known when the recording
// opens) and per record, or per chunk of roll samples, the entries
// analog-1-1-<chunk> and analog-1-2-<chunk> of little-endian float32 volts.
// The reader joins the chunks in order into one trace per channel, at one
// sample rate for the whole file.
#include "format_writers.h"
#include "output_file.h"
#include "sample_rate.h"
#include "zip_recording.h"

#include <string>
#include <vector>

namespace record {
namespace {

constexpr const char *kFirstChannelChunk = "analog-1-1-";

// Each volt as the float nearest it, in a loop the compiler vectorises.
void toFloats(const double *volts, size_t samples, std::vector<float> &out) {
    out.resize(samples);
    float *to = out.data();
    for (size_t i = 0; i < samples; ++i)
        to[i] = static_cast<float>(volts[i]);
}

std::string metadata(uint64_t rate, const RecordingInfo &info) {
    return "[global]\nsigrok version=0.5.2\n\n[device 1]\nsamplerate=" + std::to_string(rate) +
           "\ntotal analog=2\nanalog1=" + info.channelNames[0] +
           "\nanalog2=" + info.channelNames[1] + "\n";
}

class SigrokSessionWriter final : public ZipRecording {
  public:
    SigrokSessionWriter(const RecordingInfo &info, std::unique_ptr<OutputFile> file, uint64_t rate,
                        bool forceZip64)
        : ZipRecording(Format::SigrokSession, info, std::move(file), forceZip64), rate_(rate) {}
    ~SigrokSessionWriter() override { finish(); }

  private:
    bool writeRecord(const TriggeredRecord &record) override {
        std::string problem;
        if (!sameRate(record.sampleInterval, rate_, "a sigrok session", problem))
            return fail(problem);
        for (int c = 0; c < 2; ++c)
            toFloats(record.volts[c], record.samples, pending_[c]);
        return writeChunk();
    }

    bool writeRoll(const RollRun &run) override {
        return roll_.add(run, [this] { return writeRollChunk(); });
    }

    bool flushRoll() override {
        return roll_.flush([this] { return writeRollChunk(); });
    }

    bool writeRollChunk() {
        for (int c = 0; c < 2; ++c)
            toFloats(roll_.volts[c].data(), roll_.volts[c].size(), pending_[c]);
        return writeChunk();
    }

    bool writeChunk() {
        const std::string number = std::to_string(++chunks_);
        const size_t bytes = pending_[0].size() * sizeof(float);
        zip_.stage(kFirstChannelChunk + number, {{pending_[0].data(), bytes}});
        zip_.stage("analog-1-2-" + number, {{pending_[1].data(), bytes}});
        pending_[0].clear();
        pending_[1].clear();
        if (commitGroup()) return true;
        --chunks_;
        return false;
    }

    bool startsGroup(const ZipEntry &entry) const override {
        return entry.name.compare(0, 11, kFirstChannelChunk) == 0;
    }

    bool endsGroup(const ZipEntry &entry) const override {
        return entry.name.compare(0, 11, "analog-1-2-") == 0;
    }

    const char *firstEntry() const override { return "version"; }

    bool samplesOfGroup(const ZipEntry &entry, uint64_t &samples) override {
        samples = entry.size / sizeof(float);
        return true;
    }

    uint64_t rate_;
    uint64_t chunks_ = 0;
    std::vector<float> pending_[2]; // the chunk's volts as they go into the file
};

} // namespace

std::unique_ptr<ZipRecording> resumeSigrokSession(const RecordingInfo &info,
                                                  std::unique_ptr<OutputFile> file) {
    return std::make_unique<SigrokSessionWriter>(info, std::move(file), 0, false);
}

std::unique_ptr<RecordingWriter> openSigrokSession(const std::string &path,
                                                   const RecordingInfo &info,
                                                   const FormatOptions &options,
                                                   std::string &error) {
    const uint64_t rate =
        wholeRate(info.sampleInterval, kSigrokSessionMaxRate, "a sigrok session", error);
    if (rate == 0) return nullptr;
    auto file = OutputFile::create(path, options.open.overwrite, error);
    if (!file) return nullptr;
    ZipArchive zip(*file, info.startTime, options.forceZip64);
    const std::string version = "2", text = metadata(rate, info);
    zip.stage("version", {{version.data(), version.size()}});
    zip.stage("metadata", {{text.data(), text.size()}});
    if (!zip.commit() || !file->publish()) {
        error = zip.error();
        return nullptr;
    }
    return std::make_unique<SigrokSessionWriter>(info, std::move(file), rate, options.forceZip64);
}

} // namespace record
