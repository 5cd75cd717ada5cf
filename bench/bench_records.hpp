// The records the benchmarks run on, each built for its path's worst case.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace bench {

using Record = std::vector<uint16_t>;

// A sine of the given period in entries with a little noise, codes 28..228:
// never 0 or 255, so no clipped run shortens the sin(x)/x kernel.
inline Record sineTrace(uint32_t seed, size_t length, double period) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> noise(-8, 8);
    Record r(length);
    for (size_t i = 0; i < length; ++i) {
        const double phase = 2.0 * 3.141592653589793 * static_cast<double>(i) / period;
        r[i] = static_cast<uint16_t>(128 + static_cast<int>(92.0 * std::sin(phase)) + noise(rng));
    }
    return r;
}

// Columns of `perColumn` entries from record entry `start` whose extremes
// both lie at their end (maximum, then minimum), so that every scan for them
// runs the whole column; the codes before them vary in 1..254.
inline Record lateExtremes(size_t length, int perColumn, int start) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> code(1, 254);
    Record r(length);
    for (size_t i = 0; i < length; ++i) {
        const long j = (static_cast<long>(i) - start) % perColumn;
        const long inColumn = j < 0 ? j + perColumn : j;
        r[i] = inColumn == perColumn - 2   ? 255
               : inColumn == perColumn - 1 ? 0
                                           : static_cast<uint16_t>(code(rng));
    }
    return r;
}

// What a driver may deliver: any 16-bit value, many of them out of 0..255.
inline Record driverValues(uint32_t seed, size_t length) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> value(-400, 700);
    Record r(length);
    for (auto &e : r)
        e = static_cast<uint16_t>(value(rng));
    return r;
}

// first, second, first, ...: the longest lines a trace can draw.
inline Record alternatingCodes(size_t length, uint16_t first, uint16_t second) {
    Record r(length);
    for (size_t i = 0; i < length; ++i)
        r[i] = i % 2 == 0 ? first : second;
    return r;
}

} // namespace bench
