// Counter-based random numbers: a value is a pure function of its key, so a
// record's noise does not depend on how many values were drawn before it.
#pragma once

#include <cmath>
#include <cstdint>

namespace sim {

constexpr uint64_t mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Key of the noise of one record of one channel.
constexpr uint64_t noiseKey(uint64_t seed, uint32_t device, int channel, uint64_t record) {
    return mix(mix(mix(seed) ^ (uint64_t{device} << 8 | static_cast<uint64_t>(channel))) ^ record);
}

// No value of gaussian() is larger in magnitude: sqrt(-2 ln 2^-32) = 6.6604.
constexpr double kLargestGaussian = 6.67;

// Spacing of the words of consecutive indices before they are mixed.
constexpr uint64_t kIndexStride = 0xD6E8FEB86659FD93ull;

// The mixed word behind standard normal value number `index` of a key.
constexpr uint64_t gaussianWord(uint64_t key, uint64_t index) {
    return mix(key ^ (index * kIndexStride));
}

// The standard normal value of a mixed word: Box-Muller on its two 32-bit
// halves as uniforms, u1 = (high + 1) / 2^32 in (0, 1] and u2 = low / 2^32.
inline double gaussianOfWord(uint64_t bits) {
    const double u1 = (static_cast<double>(bits >> 32) + 1.0) / 4294967296.0; // (0, 1]
    const double u2 = static_cast<double>(bits & 0xFFFFFFFFull) / 4294967296.0;
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
}

// Standard normal value number `index` of a key.
inline double gaussian(uint64_t key, uint64_t index) {
    return gaussianOfWord(gaussianWord(key, index));
}

} // namespace sim
