// Clamping driver values to sample codes, on the vector unit the CPU probe
// names.
//
// Every frame passes through here, so the loop is written for the vector
// units: branch-free signed min/max, in fixed-length blocks that the compiler
// turns into packed pminsw/pmaxsw even at -O2, where it leaves loops of unknown
// length scalar. The clamp is in place and store-bound, so the 32-byte AVX2
// kernel does the same work with half the stores of the 16-byte baseline.
#include "acquisition/sample_codes.h"

namespace sdk::acquisition {
namespace {

// Always inlined, with no call to std::min or std::max left inside, so that
// the loop stays a loop of packed instructions wherever the kernels are kept
// out of line (the fuzz build compiles this file without the inliner).
inline __attribute__((always_inline)) uint16_t sampleCode(uint16_t driverValue) {
    const int16_t value = static_cast<int16_t>(driverValue);
    const int16_t atLeastZero = value < 0 ? int16_t{0} : value;
    return static_cast<uint16_t>(atLeastZero > 255 ? int16_t{255} : atLeastZero);
}

// 16 entries: one 32-byte AVX2 vector, two SSE2 ones.
constexpr size_t kClampBlock = 16;

// The one loop both kernels compile; inlined into each with its target's
// instruction set.
inline __attribute__((always_inline)) void clampBlocks(uint16_t *codes, size_t count) {
    size_t i = 0;
    for (; i + kClampBlock <= count; i += kClampBlock) {
        for (size_t k = 0; k < kClampBlock; ++k) {
            codes[i + k] = sampleCode(codes[i + k]);
        }
    }
    for (; i < count; ++i) {
        codes[i] = sampleCode(codes[i]);
    }
}

void clampBaseline(uint16_t *codes, size_t count) { clampBlocks(codes, count); }

#if SDK_X86_VECTOR_UNITS
__attribute__((target("avx2"))) void clampAvx2(uint16_t *codes, size_t count) {
    clampBlocks(codes, count);
}
#endif

} // namespace

void clampToSampleCodes(uint16_t *codes, size_t count, platform::VectorUnit unit) {
#if SDK_X86_VECTOR_UNITS
    if (unit != platform::VectorUnit::Baseline) {
        clampAvx2(codes, count);
        return;
    }
#endif
    (void)unit;
    clampBaseline(codes, count);
}

void clampToSampleCodes(uint16_t *codes, size_t count) {
    clampToSampleCodes(codes, count, platform::widestVectorUnit());
}

} // namespace sdk::acquisition
