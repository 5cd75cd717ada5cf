#include "plain_rules.hpp"

#include <cmath>

namespace bench::plain {

namespace {
uint16_t clampCode(uint16_t v) {
    const int16_t s = static_cast<int16_t>(v);
    if (s > 255) return 255;
    if (s < 0) return 0;
    return static_cast<uint16_t>(s);
}
} // namespace

void clampRead(uint16_t *ch1, uint16_t *ch2, int entries) {
    for (int i = 1; i < entries; ++i) {
        ch1[i] = clampCode(ch1[i]);
        ch2[i] = clampCode(ch2[i]);
    }
    ch1[0] = ch1[1];
    ch2[0] = ch2[1];
}

void copyRecord(uint16_t *expanded, const uint16_t *raw, int entries) {
    for (int i = 0; i < entries; ++i)
        expanded[i] = raw[i];
}

void buildSincTable(double (*table)[5000], double ratio) {
    const double pi = 3.141592653589793;
    for (int u = 1; u < ratio; ++u) {
        const double d = u / ratio;
        for (int t = -10; t <= 10; ++t)
            table[t + 10][u] = std::sin(pi * (d - t)) / (pi * (d - t));
    }
}

} // namespace bench::plain
