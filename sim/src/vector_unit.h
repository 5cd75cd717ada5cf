// The vector unit the synthesis runs on, chosen at run time so that one
// simulator runs on every x86 CPU: AVX-512 (F and DQ) or AVX2 where the CPU
// (and the system) runs it, SSE2 otherwise (the x86 baseline, and plain code
// on other machines).
// The simulator is a library of its own and keeps its own probe.
#pragma once

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define SIM_X86_VECTOR_UNITS 1
#else
#define SIM_X86_VECTOR_UNITS 0
#endif

namespace sim {

// Ordered by width: a CPU that runs a unit runs every narrower one.
enum class VectorUnit { Baseline, Avx2, Avx512 };

// The widest unit this CPU runs.
VectorUnit widestVectorUnit();

// Whether `unit` may run here (the baseline always).
inline bool vectorUnitAvailable(VectorUnit unit) { return unit <= widestVectorUnit(); }

} // namespace sim
