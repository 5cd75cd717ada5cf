// Records for the processing tests: seeded pseudo-random traces and helpers
// that report where two records first differ.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace processing_test {

using Record = std::vector<uint16_t>;

// A random walk with jumps, clipped to 0..255 so that it spends runs at the
// screen edges as captured records do.
inline Record randomTrace(uint32_t seed, size_t length) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> stepDist(-12, 12);
    std::uniform_int_distribution<int> jumpDist(0, 199);
    std::uniform_int_distribution<int> levelDist(-40, 295);
    Record r(length);
    int v = 128;
    for (auto &e : r) {
        v = jumpDist(rng) == 0 ? levelDist(rng) : v + stepDist(rng);
        v = std::min(std::max(v, -20), 275);
        e = static_cast<uint16_t>(std::min(std::max(v, 0), 255));
    }
    return r;
}

// Index of the first entry where the records differ, or -1.
inline long firstDifference(const Record &a, const Record &b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return static_cast<long>(i);
    }
    return a.size() == b.size() ? -1 : static_cast<long>(n);
}

inline ::testing::AssertionResult sameRecord(const Record &actual, const Record &expected) {
    const long at = firstDifference(actual, expected);
    if (at < 0) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "first difference at index " << at;
    if (static_cast<size_t>(at) < actual.size() && static_cast<size_t>(at) < expected.size()) {
        failure << ": " << actual[at] << " instead of " << expected[at];
    }
    return failure;
}

} // namespace processing_test
