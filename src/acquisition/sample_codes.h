// The clamp of driver values to sample codes, the inner loop of every read.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sdk::acquisition {

// The vector width the clamp runs at. The baseline kernel is in every build
// (SSE2 on x86); wider ones exist where the compiler can build them and are
// used only where the CPU runs them.
enum class ClampKernel { Baseline, Avx2 };

bool clampKernelAvailable(ClampKernel kernel);

// Takes each of count entries as a signed 16-bit value and clamps it to 0..255
// in place, with the widest available kernel.
void clampToSampleCodes(uint16_t *codes, size_t count);

// The same with a chosen kernel (tests, benchmarks); an unavailable one falls
// back to the baseline.
void clampToSampleCodes(uint16_t *codes, size_t count, ClampKernel kernel);

} // namespace sdk::acquisition
