// The clamp of driver values to sample codes, the inner loop of every read.
#pragma once

#include "platform/cpu_features.h"

#include <cstddef>
#include <cstdint>

namespace sdk::acquisition {

// Takes each of count entries as a signed 16-bit value and clamps it to 0..255
// in place, with the widest vector unit the exports dispatch to.
void clampToSampleCodes(uint16_t *codes, size_t count);

// The same on a chosen unit (tests, benchmarks), which must be one the CPU
// runs (platform::vectorUnitAvailable). AVX-512 runs the AVX2 kernel.
void clampToSampleCodes(uint16_t *codes, size_t count, platform::VectorUnit unit);

} // namespace sdk::acquisition
