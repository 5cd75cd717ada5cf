#include "processing/vector_unit.h"

namespace sdk::processing {

bool vectorUnitAvailable(VectorUnit unit) {
    if (unit == VectorUnit::Baseline) return true;
#if SDK_PROCESSING_X86
    // libgcc reads the CPU model once; the check includes whether the system
    // saves the AVX registers.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

VectorUnit widestVectorUnit() {
    return vectorUnitAvailable(VectorUnit::Avx2) ? VectorUnit::Avx2 : VectorUnit::Baseline;
}

} // namespace sdk::processing
