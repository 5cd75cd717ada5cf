// WAV: two channels of 32-bit float volts at the recording's sample rate
// (records back to back; roll samples at the step's pace, their own times
// not kept). The RIFF, fact and data sizes are rewritten after every append,
// so the file is valid between appends and after a crash holds every record
// finished before it.
#include "format_writers.h"
#include "little_endian.h"
#include "output_file.h"
#include "sample_rate.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace record {
namespace {

constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kChannels = 2;
constexpr uint32_t kFrameBytes = kChannels * sizeof(float);
static_assert(kWavMaxRate * kFrameBytes <= 0xFFFFFFFFu, "the byte rate is 32-bit");
constexpr size_t kBlockFrames = 32 * 1024; // converted per write

constexpr size_t kHeaderBytes = 58;
using Header = std::array<unsigned char, kHeaderBytes>;

Header header(uint32_t rate, uint64_t dataBytes) {
    Header out{};
    const auto tag = [&out](size_t at, const char *text) { std::memcpy(out.data() + at, text, 4); };
    tag(0, "RIFF");
    le::store32(&out[4], static_cast<uint32_t>(kHeaderBytes - 8 + dataBytes));
    tag(8, "WAVE");
    tag(12, "fmt ");
    le::store32(&out[16], 18);
    le::store16(&out[20], kFormatFloat);
    le::store16(&out[22], kChannels);
    le::store32(&out[24], rate);
    le::store32(&out[28], rate * kFrameBytes);
    le::store16(&out[32], kFrameBytes);
    le::store16(&out[34], 32);
    le::store16(&out[36], 0); // no extension
    tag(38, "fact");          // frames, which a format other than PCM states
    le::store32(&out[42], 4);
    le::store32(&out[46], static_cast<uint32_t>(dataBytes / kFrameBytes));
    tag(50, "data");
    le::store32(&out[54], static_cast<uint32_t>(dataBytes));
    return out;
}

class WavWriter final : public RecordingWriter {
  public:
    WavWriter(const RecordingInfo &info, std::unique_ptr<OutputFile> file, uint32_t rate,
              uint64_t dataLimit)
        : RecordingWriter(Format::Wav, info), file_(std::move(file)), rate_(rate),
          dataLimit_(dataLimit), headerBytes_(file_->size()) {
        frames_.reserve(kBlockFrames * kChannels);
    }
    ~WavWriter() override { finish(); }

  private:
    bool writeRecord(const TriggeredRecord &record) override {
        std::string problem;
        if (!sameRate(record.sampleInterval, rate_, "a WAV file", problem)) return fail(problem);
        return frames(record.volts, record.samples);
    }

    bool writeRoll(const RollRun &run) override { return frames(run.volts, run.samples); }

    bool frames(const double *const volts[2], size_t samples) {
        if (dataBytes_ + samples * kFrameBytes > dataLimit_)
            return fail("the WAV file is full (its sizes end at 4 GiB): it holds everything "
                        "appended before");
        const uint64_t committed = headerBytes_ + dataBytes_;
        for (size_t first = 0; first < samples; first += kBlockFrames) {
            const size_t count = std::min(kBlockFrames, samples - first);
            // Indexed stores into a buffer of its size: the compiler vectorises them.
            frames_.resize(count * kChannels);
            float *out = frames_.data();
            const double *ch1 = volts[0] + first, *ch2 = volts[1] + first;
            for (size_t i = 0; i < count; ++i) {
                out[2 * i] = static_cast<float>(ch1[i]);
                out[2 * i + 1] = static_cast<float>(ch2[i]);
            }
            if (!file_->write(committed + first * kFrameBytes, frames_.data(),
                              count * kFrameBytes)) {
                file_->truncate(committed);
                return fail(file_->error());
            }
        }
        dataBytes_ += samples * kFrameBytes;
        const Header sizes = header(rate_, dataBytes_);
        return file_->write(0, sizes.data(), sizes.size()) || fail(file_->error());
    }

    bool close(bool) override { return file_->close() || fail(file_->error()); }

    uint64_t fileBytes() const override { return file_->size(); }

    std::unique_ptr<OutputFile> file_;
    uint32_t rate_;
    uint64_t dataLimit_;
    uint64_t headerBytes_;
    uint64_t dataBytes_ = 0;
    std::vector<float> frames_;
};

} // namespace

std::unique_ptr<RecordingWriter> openWav(const std::string &path, const RecordingInfo &info,
                                         const FormatOptions &options, std::string &error) {
    const uint64_t rate = wholeRate(info.sampleInterval, kWavMaxRate, "WAV", error);
    if (rate == 0) return nullptr;
    auto file = OutputFile::create(path, options.open.overwrite, error);
    if (!file) return nullptr;
    const Header empty = header(static_cast<uint32_t>(rate), 0);
    if (!file->append(empty.data(), empty.size()) || !file->publish()) {
        error = file->error();
        return nullptr;
    }
    return std::make_unique<WavWriter>(info, std::move(file), static_cast<uint32_t>(rate),
                                       std::min(options.wavDataLimit, kWavDataLimit));
}

} // namespace record
