// The clamp of a read, written the way its rule reads, for the vector kernels
// to match value for value.
#pragma once

#include <cstdint>

namespace reference {

// One entry: taken as signed 16-bit, below 0 becomes 0, above 255 becomes 255.
uint16_t clampCode(uint16_t raw);

// ReadAndClamp after the driver's read: entries 1..N-1 of each channel,
// channel 1's entry i then channel 2's; then entry 1 into entry 0.
void clampRead(uint16_t *ch1, uint16_t *ch2, int entries);

} // namespace reference
