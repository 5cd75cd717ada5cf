#include "acquisition_reference.h"

namespace reference {

uint16_t clampCode(uint16_t raw) {
    const int value = static_cast<int16_t>(raw);
    return static_cast<uint16_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

void clampRead(uint16_t *ch1, uint16_t *ch2, int entries) {
    for (int i = 1; i < entries; ++i) {
        ch1[i] = clampCode(ch1[i]);
        ch2[i] = clampCode(ch2[i]);
    }
    ch1[0] = ch1[1];
    ch2[0] = ch2[1];
}

} // namespace reference
