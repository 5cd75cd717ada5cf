#include "spectrum.h"

#include "settings.h"

#include <algorithm>
#include <cmath>

namespace viewer {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr size_t kLeastPoints = 16;
constexpr double kFloorVolts = 1e-10; // -200 dBV: a bin of nothing

// The flat-top window's cosine terms: its passband is flat to about 0.01 dB,
// so a sine between two bins reads its level.
constexpr double kFlatTop[5] = {0.21557895, 0.41663158, 0.277263158, 0.083578947, 0.006947368};

bool smooth(size_t m) {
    for (size_t p : {2, 3, 5})
        while (m % p == 0)
            m /= p;
    return m == 1;
}

double window(uint16_t kind, size_t i, size_t n) {
    const double x = 2 * kPi * double(i) / double(n);
    switch (kind) {
    case kHannWindow:
        return 0.5 - 0.5 * std::cos(x);
    case kFlatTopWindow: {
        double w = 0;
        for (int k = 0; k < 5; ++k)
            w += (k % 2 ? -1 : 1) * kFlatTop[k] * std::cos(k * x);
        return w;
    }
    default:
        return 1;
    }
}

float dbv(double volts) { return float(20 * std::log10(std::max(volts, kFloorVolts))); }

// The highest of bins [from, to), or the bin nearest `centre` when the
// range holds none.
float highest(const std::vector<float> &bins, double from, double to, double centre) {
    const size_t first = size_t(std::ceil(from)), end = size_t(std::ceil(to));
    if (first >= end || first >= bins.size()) {
        const size_t nearest =
            std::min(bins.size() - 1, size_t(std::lround(std::max(0.0, centre))));
        return bins[nearest];
    }
    return *std::max_element(bins.begin() + first, bins.begin() + std::min(end, bins.size()));
}

} // namespace

size_t transformLength(size_t n) {
    for (size_t m = n / 2; 2 * m >= kLeastPoints; --m)
        if (smooth(m)) return 2 * m;
    return 0;
}

void SpectrumAnalyzer::prepare(size_t n, uint16_t kind) {
    if (n != n_) {
        fft_ = std::make_unique<kissfft<double>>(n / 2, false);
        input_.resize(n);
        output_.resize(n / 2);
        dbv_.resize(n / 2 + 1);
    }
    if (n != n_ || kind != window_) {
        weights_.resize(n);
        weightSum_ = 0;
        for (size_t i = 0; i < n; ++i)
            weightSum_ += weights_[i] = window(kind, i, n);
    }
    n_ = n;
    window_ = kind;
}

std::shared_ptr<SpectrumResult> SpectrumAnalyzer::analyze(const double *volts, size_t count,
                                                          double interval, uint16_t kind,
                                                          bool logFrequency, size_t columns) {
    const size_t n = transformLength(count);
    if (n == 0 || !(interval > 0) || !std::isfinite(interval) || columns == 0) return nullptr;
    prepare(n, kind);
    double mean = 0;
    for (size_t i = 0; i < n; ++i)
        mean += weights_[i] * volts[i];
    mean /= weightSum_;
    for (size_t i = 0; i < n; ++i)
        input_[i] = weights_[i] * (volts[i] - mean);
    fft_->transform_real(input_.data(), output_.data());

    // A sine of amplitude A gives |X| = A * sum(w) / 2 in its bin: its rms
    // level is |X| * sqrt(2) / sum(w); at n/2 (which comes in the imaginary
    // part of bin 0, beside the removed mean) |X| = A * sum(w).
    const double scale = std::sqrt(2.0) / weightSum_;
    const size_t half = n / 2;
    dbv_[0] = dbv(std::fabs(mean));
    for (size_t k = 1; k < half; ++k)
        dbv_[k] = dbv(std::abs(output_[k]) * scale);
    dbv_[half] = dbv(std::fabs(output_[0].imag()) / (weightSum_ * std::sqrt(2.0)));

    auto r = std::make_shared<SpectrumResult>();
    r->window = kind;
    r->logFrequency = logFrequency;
    r->points = uint32_t(n);
    r->binWidth = 1 / (double(n) * interval);
    r->dcDbv = dbv_[0];
    const size_t peak = size_t(std::max_element(dbv_.begin() + 1, dbv_.end()) - dbv_.begin());
    r->peakFrequency = double(peak) * r->binWidth;
    r->peakDbv = dbv_[peak];
    r->columns.resize(columns);
    if (logFrequency) {
        // From the first bin above DC to the last, each column a constant ratio.
        const double ratio = std::pow(double(half), 1.0 / double(columns));
        for (size_t j = 0; j < columns; ++j) {
            const double from = std::pow(ratio, double(j)), to = from * ratio;
            r->columns[j] = highest(dbv_, from, to, std::sqrt(from * to));
        }
        r->startFrequency = r->binWidth;
        r->stopFrequency = double(half) * r->binWidth;
    } else {
        const double perColumn = double(half + 1) / double(columns);
        for (size_t j = 0; j < columns; ++j)
            r->columns[j] = highest(dbv_, double(j) * perColumn, double(j + 1) * perColumn,
                                    (double(j) + 0.5) * perColumn - 0.5);
        r->startFrequency = 0;
        r->stopFrequency = double(half + 1) * r->binWidth;
    }
    return r;
}

} // namespace viewer
