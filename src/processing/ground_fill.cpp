// sdChannelInGND: the flat record of a grounded channel.
#include "SDKVESKDLL.h"

namespace {

constexpr int kGroundFillLength = SDK_GROUND_FILL_LENGTH;

} // namespace

extern "C" {

// Writes 255 - level (16-bit wrap) into entries 0..32779.
uint16_t SDK_CALL sdChannelInGND(uint16_t level, uint16_t *buffer) {
    const auto code = static_cast<uint16_t>(255 - level);
    for (int i = 0; i < kGroundFillLength; ++i)
        buffer[i] = code;
    return 1;
}

} // extern "C"
