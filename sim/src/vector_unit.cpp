#include "vector_unit.h"

namespace sim {

VectorUnit widestVectorUnit() {
#if SIM_X86_VECTOR_UNITS
    // libgcc reads the CPU model once; the check includes whether the system
    // saves the AVX and AVX-512 registers.
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("avx2")) return VectorUnit::Baseline;
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq")
               ? VectorUnit::Avx512
               : VectorUnit::Avx2;
#else
    return VectorUnit::Baseline;
#endif
}

} // namespace sim
