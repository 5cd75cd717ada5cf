#include "processing/vector_unit.h"

#include <initializer_list>

namespace sdk::processing {

bool vectorUnitAvailable(VectorUnit unit) {
    if (unit == VectorUnit::Baseline) return true;
#if SDK_PROCESSING_X86
    // libgcc reads the CPU model once; the check includes whether the system
    // saves the AVX and AVX-512 registers.
    __builtin_cpu_init();
    const bool avx2 = __builtin_cpu_supports("avx2");
    return unit == VectorUnit::Avx2 ? avx2 : avx2 && __builtin_cpu_supports("avx512f");
#else
    return false;
#endif
}

VectorUnit widestVectorUnit() {
    for (VectorUnit unit : {VectorUnit::Avx512, VectorUnit::Avx2}) {
        if (vectorUnitAvailable(unit)) return unit;
    }
    return VectorUnit::Baseline;
}

} // namespace sdk::processing
