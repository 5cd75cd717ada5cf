// The vector unit a kernel runs on, chosen at run time so that one binary
// runs on every x86 CPU: AVX-512 or AVX2 where the CPU (and the system) runs
// it, SSE2 otherwise (the x86 baseline, and plain code on other machines).
// A kernel without code of its own for a unit runs its code for the next
// narrower one. Each call asks afresh, so the library keeps no state for it;
// the internal routines take the unit as an argument too, so tests can run
// every kernel the CPU has.
#pragma once

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define SDK_X86_VECTOR_UNITS 1
#else
#define SDK_X86_VECTOR_UNITS 0
#endif

namespace sdk::platform {

// Ordered by width: a CPU that runs a unit runs every narrower one.
enum class VectorUnit { Baseline, Avx2, Avx512 };

// The widest unit this CPU reports.
VectorUnit cpuWidestVectorUnit();

// The widest unit the exports dispatch to. A link-time seam: the shipped
// library links the CPU's answer (vector_unit_system.cpp); the test build
// links one that tests and fuzz targets can cap to a narrower unit.
VectorUnit widestVectorUnit();

// Whether `unit` may run here (the baseline always).
bool vectorUnitAvailable(VectorUnit unit);

} // namespace sdk::platform
