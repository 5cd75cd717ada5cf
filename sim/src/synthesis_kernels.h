// The synthesis's fast path, several samples at a time on a vector unit, and
// what it shares with the exact path it falls back on.
//
// A periodic shape other than the sine is worked out with the same double
// operations as the plain rule, so its codes are exact. The sine and the
// noise are estimated in float, twice the lanes of the doubles: the sine by
// a polynomial, each normal value (the logarithm, square root and cosine of
// Box-Muller) by polynomials and the square root. A sample keeps the code of
// its estimate when every value within the record's tolerance of it rounds
// to the same code; the others, about twice the tolerance in codes of the
// samples, are worked out one at a time by the plain rule, with the library's
// sine, logarithm and cosine.
#pragma once

#include "synthesis.h"
#include "vector_unit.h"

#include <cstddef>
#include <cstdint>

namespace sim {

// Largest distance of the sine estimate from sin(2 pi x) as the library
// computes it, x in [0, 1]: x rounded to a float moves the sine by at most
// 2 pi 2^-25 = 1.9e-7, the series' truncation after the 11th power of an
// argument within pi / 2 adds below (pi / 2)^13 / 13! = 5.7e-8, the float
// roundings below 1.2e-7, the library's error and its argument's rounding
// below 1e-15 (measured: 2.0e-7).
constexpr double kSineEstimateError = 4e-7;

// Largest distance of a normal value's estimate from the one the library's
// functions give: the logarithm's, square root's and cosine's polynomials
// and roundings in float add up to 3.2e-6 where the largest errors meet
// (measured: 1.0e-6).
constexpr double kGaussianEstimateError = 4e-6;

// The first high half of a word at which u1 = (high + 1) / 2^32 reaches
// sqrt(1/2): from there on the estimate takes the logarithm from 1 - u1.
constexpr uint32_t kNearOneHigh = 3037000499u;

// The vector types of a unit whose vectors hold `Bytes` bytes: N = Bytes / 8
// doubles, 64-bit integers of each sign; 2N floats and 32-bit integers; a
// block's 2N codes.
template <int Bytes> struct LaneTypes {
    static constexpr int kDoubles = Bytes / 8;
    typedef double D __attribute__((vector_size(Bytes)));
    typedef int64_t DI __attribute__((vector_size(Bytes)));
    typedef uint64_t DU __attribute__((vector_size(Bytes)));
    typedef float F __attribute__((vector_size(Bytes)));
    typedef int32_t FI __attribute__((vector_size(Bytes)));
    typedef uint32_t FU __attribute__((vector_size(Bytes)));
    typedef int16_t CI __attribute__((vector_size(Bytes / 2)));
};

// What the lanes need besides the channel's settings.
struct RecordPlan {
    double tolerance; // how far the plain rule's value can lie from an estimate's, in codes
    double nanCode;   // the code of a sample that is NaN before rounding
};

// Writes entries 1..entries-1 of a record.
using LaneSynthesizer = void (*)(const ChannelSynthesis &, const RecordPlan &, uint16_t *,
                                 uint32_t);

// What each unit's translation unit provides.
struct UnitKernels {
    // The kernel for a record's shape (kNoPeriodicShape or a periodic
    // waveform) and noise sources.
    LaneSynthesizer (*lanes)(int32_t waveform, bool noiseWave, bool noise);
    // The estimates on their own, for the tests of their bounds:
    // sin(2 pi x[i]) for x[i] in [0, 1], and the normal value of each mixed
    // word (random.h); n is any count.
    void (*sines)(const double *x, double *out, size_t n);
    void (*gaussians)(const uint64_t *words, double *out, size_t n);
};

extern const UnitKernels kBaselineKernels;
extern const UnitKernels kAvx2Kernels;   // only where the CPU runs AVX2
extern const UnitKernels kAvx512Kernels; // only where the CPU runs AVX-512 F and DQ

const UnitKernels &kernelsOf(VectorUnit unit);

// The code of sample k by the plain rule, for the lanes that leave it open.
uint16_t exactSampleCode(const ChannelSynthesis &c, uint32_t k);

} // namespace sim
