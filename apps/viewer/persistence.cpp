#include "persistence.h"

#include <algorithm>
#include <cmath>

namespace viewer {
namespace {

constexpr uint32_t kTraceShift = 28;
constexpr uint32_t kTimeMask = (1u << kTraceShift) - 1; // 74 hours of milliseconds
constexpr int kLevels = 8; // brightness steps of a fading trace: few colours to send
constexpr double kNewest = 0.7, kOldest = 0.25, kInfinite = 0.5;

uint32_t dimmed(uint32_t colour, double brightness) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= uint32_t(double((colour >> shift) & 0xFF) * brightness) << shift;
    return out;
}

} // namespace

Persistence::Persistence(std::vector<uint32_t> traceColours) : colours_(std::move(traceColours)) {}

int Persistence::traceOf(uint32_t colour) const {
    for (size_t t = 0; t < colours_.size(); ++t)
        if (colours_[t] == colour) return int(t);
    return -1;
}

void Persistence::clear() {
    lit_.clear();
    start_ = -1;
}

void Persistence::composite(std::vector<uint32_t> &pixels, double now, bool keep, bool infinite,
                            double seconds) {
    if (lit_.size() != pixels.size()) {
        lit_.assign(pixels.size(), 0);
        start_ = -1;
    }
    if (start_ < 0 || (now - start_) * 1000 >= double(kTimeMask)) {
        std::fill(lit_.begin(), lit_.end(), 0);
        start_ = now;
    }
    const uint32_t stamp = uint32_t((now - start_) * 1000);
    const double span = std::max(seconds, 1e-3) * 1000;
    for (size_t p = 0; p < pixels.size(); ++p) {
        const uint32_t colour = pixels[p] & 0xFFFFFF;
        const int trace = traceOf(colour);
        if (trace >= 0) {
            if (keep) lit_[p] = uint32_t(trace + 1) << kTraceShift | stamp;
            continue;
        }
        const uint32_t lit = lit_[p];
        if (!lit) continue;
        const double age = double(stamp - std::min(stamp, lit & kTimeMask));
        double brightness = kInfinite;
        if (!infinite) {
            if (age >= span) continue;
            const double step = std::floor((1 - age / span) * kLevels) / kLevels;
            brightness = kOldest + (kNewest - kOldest) * step;
        }
        pixels[p] = dimmed(colours_[(lit >> kTraceShift) - 1], brightness);
    }
}

} // namespace viewer
