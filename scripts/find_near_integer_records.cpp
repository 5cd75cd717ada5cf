// Finds 21-tap patterns whose sin(x)/x sums truncate to different codes with
// the C runtime's sine and with the correctly rounded one: the records of
// tests/internal/processing_sinc_bits_test.cpp. For each column u of ratio R
// where the two tables differ, six taps (those of largest coefficient) are
// chosen meet-in-the-middle, three against three, so that the sum lies within
// 1e-12 of an integer; the other taps are seeded random; each candidate is
// then summed as the kernel sums (t = -10 .. 10 from 0) with both tables.
//   g++ -O2 -mavx2 -ffp-contract=off -Isrc scripts/find_near_integer_records.cpp
//       src/processing/correctly_rounded_sine*.cpp -o find && ./find 1336 2 1
// Arguments: the ratio, how many patterns, the seed. Prints the column, both
// sums and the taps (raw entries r - 10 .. r + 10 of the gap after raw sample
// r); a test places them at 5110..5130 and finds the expanded index.
#include "processing/correctly_rounded_sine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr int kTaps = 21;
constexpr int kCombinations = 1 << 24; // three taps of 0..255
constexpr int kBuckets = 1 << 20;

// The bucket of a fraction in [0, 1]: monotone, so every fraction of a later
// bucket is larger.
int bucketOf(double fraction) { return std::min(static_cast<int>(fraction * kBuckets), kBuckets); }

double kernelSum(const int *taps, const double *c) {
    double sum = 0.0;
    for (int t = 0; t < kTaps; ++t)
        sum += static_cast<double>(taps[t]) * c[t];
    return sum;
}

double partialSum(int combination, const int *which, const double *c) {
    return (combination & 255) * c[which[0]] + ((combination >> 8) & 255) * c[which[1]] +
           (combination >> 16) * c[which[2]];
}

void place(int combination, const int *which, int *taps) {
    taps[which[0]] = combination & 255;
    taps[which[1]] = (combination >> 8) & 255;
    taps[which[2]] = combination >> 16;
}

// Searches column u; returns whether a pattern was printed.
bool searchColumn(double ratio, int u, const double *platform, const double *rounded,
                  std::mt19937 &rng) {
    int order[kTaps];
    for (int i = 0; i < kTaps; ++i)
        order[i] = i;
    std::sort(order, order + kTaps,
              [&](int a, int b) { return std::fabs(rounded[a]) > std::fabs(rounded[b]); });
    const int *groupA = order, *groupB = order + 3;
    int taps[kTaps];
    for (int &v : taps)
        v = 20 + static_cast<int>(rng() % 216);
    double rest = 0.0;
    for (int i = 6; i < kTaps; ++i)
        rest += taps[order[i]] * rounded[order[i]];

    std::vector<std::pair<double, int>> fractions(kCombinations);
    for (int k = 0; k < kCombinations; ++k) {
        const double a = partialSum(k, groupA, rounded);
        fractions[k] = {a - std::floor(a), k};
    }
    std::sort(fractions.begin(), fractions.end());
    // Where each bucket of fractions starts, so that a lower_bound searches
    // one bucket instead of the whole table (the same element either way).
    std::vector<int> bucketStart(kBuckets + 2);
    for (int i = 0, bucket = 0; bucket <= kBuckets + 1; ++bucket) {
        while (i < kCombinations && bucketOf(fractions[i].first) < bucket)
            ++i;
        bucketStart[bucket] = i;
    }
    for (int k = 0; k < kCombinations; ++k) {
        const double b = rest + partialSum(k, groupB, rounded);
        const double wanted = std::ceil(b) - b;
        const int bucket = bucketOf(wanted);
        auto hit = std::lower_bound(fractions.begin() + bucketStart[bucket],
                                    fractions.begin() + bucketStart[bucket + 1],
                                    std::make_pair(wanted, -1));
        for (auto it : {hit, hit == fractions.begin() ? hit : hit - 1}) {
            if (it == fractions.end() || std::fabs(it->first - wanted) > 1e-12) continue;
            place(it->second, groupA, taps);
            place(k, groupB, taps);
            // Both neighbours 255 or both 0 make a clipped run, which is not summed.
            if (taps[10] == taps[11] && (taps[10] == 0 || taps[10] == 255)) continue;
            const double p = kernelSum(taps, platform), r = kernelSum(taps, rounded);
            if (static_cast<int>(p) == static_cast<int>(r)) continue;
            std::printf("ratio %g column %d: runtime's sine %.17g (%d), correctly rounded %.17g "
                        "(%d); taps",
                        ratio, u, p, static_cast<int>(p), r, static_cast<int>(r));
            for (int v : taps)
                std::printf(" %d", v);
            std::printf("\n");
            std::fflush(stdout);
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s RATIO [COUNT [SEED]]\n", argv[0]);
        return 2;
    }
    const double ratio = std::atof(argv[1]);
    const int wanted = argc > 2 ? std::atoi(argv[2]) : 1;
    std::mt19937 rng(argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 1u);
    int found = 0;
    for (int u = 1; u < ratio && u < 5000 && found < wanted; ++u) {
        double platform[kTaps], rounded[kTaps];
        bool differ = false;
        for (int t = -10; t <= 10; ++t) {
            const double x = 3.141592653589793 * (u / ratio - t);
            platform[t + 10] = std::sin(x) / x;
            rounded[t + 10] = sdk::processing::correctlyRoundedSine(x) / x;
            differ |= platform[t + 10] != rounded[t + 10];
        }
        if (differ && searchColumn(ratio, u, platform, rounded, rng)) ++found;
    }
    return found == wanted ? 0 : 1;
}
