// The sin(x)/x coefficient table and the ratio it was built for: module
// state kept from load to unload, so that repeated captures at one time base
// compute their sines once.
#include "processing/expansion_layout.h"

#include <cmath>

namespace sdk::processing {

namespace {

constexpr double kPi = 3.141592653589793;

double SincCoefficients[kSincTaps][kSincColumns];
double SincRatio = 0.0;

} // namespace

double (*sincCoefficients())[kSincColumns] { return SincCoefficients; }

double sincRatio() { return SincRatio; }

void refreshSincTable(double ratio) {
    if (!(ratio != SincRatio)) return;
    SincRatio = ratio;
    if (!(ratio > 1.0)) return;
    for (int u = 1; static_cast<double>(u) < ratio && u < kSincColumns; ++u) {
        const double d = static_cast<double>(u) / ratio;
        for (int t = -kSincHalfWidth; t <= kSincHalfWidth; ++t) {
            const double x = kPi * (d - static_cast<double>(t));
            SincCoefficients[t + kSincHalfWidth][u] = std::sin(x) / x;
        }
    }
}

} // namespace sdk::processing
