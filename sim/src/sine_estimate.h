// A cheap estimate of the generator's sine, within a known distance of the
// library's: the synthesis keeps a sample's code from it when no sine within
// that distance could give another code, and works the sample out with the
// library's sine otherwise, so the records are the same bits either way.
#pragma once

namespace sim {

constexpr int kSineEstimateIntervals = 4096;

// Largest distance from sin(2 pi x) as the library computes it, for x in
// [0, 1): linear interpolation over 4096 intervals is within
// (2 pi / 4096)^2 / 8 = 2.942e-7 of the true sine; the table's and the
// interpolation's rounding and the library's own error add below 1e-14.
constexpr double kSineEstimateError = 3e-7;

// sin(2 pi i / 4096) for i = 0..4096, by the library's sine, made once.
const double *sineEstimateTable();

// sin(2 pi x) for x in [0, 1), within kSineEstimateError.
inline double sineEstimate(const double *table, double x) {
    const double position = x * kSineEstimateIntervals; // exact: a power of two
    const int i = static_cast<int>(position);
    const double f = position - i;
    return table[i] + f * (table[i + 1] - table[i]);
}

} // namespace sim
