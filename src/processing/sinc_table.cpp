// The sin(x)/x coefficient table and the ratio it was built for: module
// state kept from load to unload, so that repeated captures at one time base
// compute their sines once.
#include "processing/correctly_rounded_sine.h"
#include "processing/expansion_layout.h"

namespace sdk::processing {

namespace {

constexpr double kPi = 3.141592653589793;

double SincCoefficients[kSincTaps][kSincColumns];
double SincRatio = 0.0;

// Columns filled a block at a time, so that the sines run over whole rows.
constexpr int kColumnBlock = 256;

// Columns 1 .. while u < R of every row: sin(x)/x at x = pi (u/R - t). The
// sines are correctly rounded, so every build stores the same bits.
void buildSincColumns(double ratio) {
    int end = 1;
    while (static_cast<double>(end) < ratio && end < kSincColumns)
        ++end;
    const VectorUnit unit = platform::widestVectorUnit();
    for (int u0 = 1; u0 < end; u0 += kColumnBlock) {
        const int count = std::min(kColumnBlock, end - u0);
        double d[kColumnBlock];
        for (int j = 0; j < count; ++j)
            d[j] = static_cast<double>(u0 + j) / ratio;
        for (int t = -kSincHalfWidth; t <= kSincHalfWidth; ++t) {
            double x[kColumnBlock];
            for (int j = 0; j < count; ++j)
                x[j] = kPi * (d[j] - static_cast<double>(t));
            double *row = SincCoefficients[t + kSincHalfWidth] + u0;
            correctlyRoundedSines(x, row, count, unit);
            for (int j = 0; j < count; ++j)
                row[j] /= x[j];
        }
    }
}

} // namespace

double (*sincCoefficients())[kSincColumns] { return SincCoefficients; }

double sincRatio() { return SincRatio; }

void refreshSincTable(double ratio) {
    if (ratio == SincRatio) return;
    SincRatio = ratio;
    if (!(ratio > 1.0)) return;
    buildSincColumns(ratio);
}

} // namespace sdk::processing
