#include "math_trace.h"

#include "SDKVESKDLL_units.h"

#include <algorithm>
#include <cmath>

namespace viewer {

double combine(uint16_t operation, double a, double b) {
    switch (operation) {
    case kMathAdd:
        return a + b;
    case kMathMultiply:
        return a * b;
    default:
        return a - b;
    }
}

void mathRecord(const Capture &capture, const MathTrace &math, std::vector<uint16_t> &out) {
    const size_t n = std::min(capture.records[0].size(), capture.records[1].size());
    out.assign(n, 0);
    const double zero = 256.0 - math.position;
    const double codesPerVolt = SDU_CODES_PER_DIVISION / sduVoltsPerDivision(math.voltage);
    for (size_t i = capture.span.first; i < std::min<size_t>(capture.span.end, n); ++i) {
        const double v = combine(math.operation, capture.volts(0, capture.records[0][i]),
                                 capture.volts(1, capture.records[1][i]));
        const double code = std::round(zero + v * codesPerVolt);
        out[i] = uint16_t(std::clamp(code, 0.0, 255.0));
    }
}

} // namespace viewer
