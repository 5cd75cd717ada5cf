// A trace's magnitude spectrum in dBV (0 dBV: 1 V rms) by kissfft's real
// transform: a window (rectangular, Hann, flat-top) scaled so that a sine's
// bin reads its rms level, the window-weighted mean taken out first so that
// the DC level does not leak into the bins beside it, and the bins reduced
// to columns (the highest bin of each) on a linear or logarithmic frequency
// axis for the page to draw.
#pragma once

#include <kissfft/kissfft.hh>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace viewer {

struct SpectrumResult {
    int source = 0; // the trace transformed
    uint16_t window = 0;
    bool logFrequency = false;
    uint32_t points = 0;                          // samples transformed
    double binWidth = 0;                          // Hz
    double dcDbv = 0;                             // the mean, taken out before the transform
    double startFrequency = 0, stopFrequency = 0; // of the columns
    double peakFrequency = 0, peakDbv = 0;        // the highest bin above DC
    std::vector<float> columns;                   // dBV
};

// The largest even length of at most `n` samples whose half has no prime
// factor but 2, 3 and 5, the transform's fast radices; 0 below 16.
size_t transformLength(size_t n);

class SpectrumAnalyzer {
  public:
    // The spectrum of the first transformLength(count) of `volts`, samples
    // `interval` seconds apart; null when there are too few samples or the
    // interval is not a positive number.
    std::shared_ptr<SpectrumResult> analyze(const double *volts, size_t count, double interval,
                                            uint16_t window, bool logFrequency, size_t columns);

  private:
    void prepare(size_t n, uint16_t window);

    size_t n_ = 0;
    uint16_t window_ = 0xFFFF;
    std::unique_ptr<kissfft<double>> fft_; // of n_ / 2 complex points
    std::vector<double> weights_, input_;
    double weightSum_ = 0;
    std::vector<std::complex<double>> output_;
    std::vector<float> dbv_; // per bin, 0 .. n_ / 2
};

} // namespace viewer
