// libsamplerate, the library a user would otherwise reach for, on the span the
// sin(x)/x kernel expands at ratio 166: 198 raw samples upsampled by 166 with
// its fastest sinc converter and its linear one. (Its ratio stops at 256, so
// it has no counterpart of ratio 3320.)
#include "bench_cases.hpp"

#include "bench_records.hpp"

#include <samplerate.h>

#include <memory>

namespace bench {
namespace {

constexpr int kSpan = 198; // floor(32768 / 166) + 1
constexpr double kRatio = 166;

struct Converter {
    SRC_STATE *state = nullptr;
    std::vector<float> in, out;
    SRC_DATA data{};

    explicit Converter(int type) {
        int error = 0;
        state = src_new(type, 1, &error);
        const Record raw = sineTrace(1, kSpan, 37.3);
        for (uint16_t code : raw)
            in.push_back(static_cast<float>(code - 128) / 128.0f);
        out.resize(static_cast<size_t>(kSpan * kRatio) + 1024);
    }
    ~Converter() { src_delete(state); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // The whole span in one call, from a fresh state; returns the frames made.
    long run() {
        src_reset(state);
        data.data_in = in.data();
        data.input_frames = static_cast<long>(in.size());
        data.data_out = out.data();
        data.output_frames = static_cast<long>(out.size());
        data.end_of_input = 1;
        data.src_ratio = kRatio;
        src_process(state, &data);
        return data.output_frames_gen;
    }
};

void add(std::vector<Case> &cases, const char *name, const char *label, int type) {
    auto converter = std::make_shared<Converter>(type);
    const double frames = static_cast<double>(converter->run());
    cases.push_back({name, label, frames, [converter] {
                         converter->run();
                         escape(converter->out.data());
                     }});
}

} // namespace

std::vector<Case> makeLibsamplerateCases() {
    std::vector<Case> cases;
    add(cases, "libsamplerate_166/src_sinc_fastest", "libsamplerate SRC_SINC_FASTEST x166",
        SRC_SINC_FASTEST);
    add(cases, "libsamplerate_166/src_linear", "libsamplerate SRC_LINEAR x166", SRC_LINEAR);
    return cases;
}

} // namespace bench
