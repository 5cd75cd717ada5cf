// The vector unit a processing kernel runs on, chosen at run time so that one
// binary runs on every x86 CPU: AVX-512 or AVX2 where the CPU (and the system)
// runs it, SSE2 otherwise (the x86 baseline, and plain code on other
// machines). A kernel without code of its own for a unit runs its code for
// the next narrower one (only the linear kernel has AVX-512 code). Each call
// asks afresh, so the library keeps no state for it; the routines take the
// unit as an argument too, so tests can run every kernel the CPU has.
#pragma once

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define SDK_PROCESSING_X86 1
#else
#define SDK_PROCESSING_X86 0
#endif

namespace sdk::processing {

enum class VectorUnit { Baseline, Avx2, Avx512 };

// The widest unit this CPU runs.
VectorUnit widestVectorUnit();

// Whether the CPU runs `unit` (the baseline always).
bool vectorUnitAvailable(VectorUnit unit);

} // namespace sdk::processing
