#include "sine_estimate.h"

#include <array>
#include <cmath>

namespace sim {

const double *sineEstimateTable() {
    static const std::array<double, kSineEstimateIntervals + 1> table = [] {
        std::array<double, kSineEstimateIntervals + 1> t{};
        for (int i = 0; i <= kSineEstimateIntervals; ++i)
            t[i] = std::sin(2 * 3.141592653589793 * i / kSineEstimateIntervals);
        return t;
    }();
    return table.data();
}

} // namespace sim
