// The correctly rounded sine: the fast path a vector of arguments at a time
// (on the baseline here, with AVX2 in correctly_rounded_sine_avx2.cpp),
// the accurate path one at a time. Every step is an IEEE double operation
// written out; the build forbids contraction into fused multiply-adds, so each
// result is the same bits on every CPU, vector unit and compiler.
#include "processing/correctly_rounded_sine.h"

// The baseline may run four-lane vectors as pairs of SSE2 vectors; GCC warns
// that returning them differs from the AVX calling convention, which matters
// only across translation units, and these never leave this one.
#pragma GCC diagnostic ignored "-Wpsabi"
#include "processing/sine_fast_path.h"

namespace sdk::processing {

namespace {

// 64-bit code has 16 vector registers: four lanes (two SSE2 vectors a step)
// keep both of the CPU's adders busy, 1.5 times as fast as two. 32-bit code
// has 8, and four lanes would spill. (64-bit Windows keeps two: its stack is
// not reliably aligned for spills of 32-byte vectors.)
#if defined(__x86_64__) && !defined(_WIN32)
using BaselineLanes = Lanes4;
#else
using BaselineLanes = Lanes2;
#endif

// -------------------------------------------------------- accurate path

using sine_constants::kInverseFactorial;

constexpr double kAccurateRelativeBound = 0x1p-98;
constexpr int kSineDegree = 27;
constexpr int kCosineDegree = 28;

using Double2 = Sum<double>;

Double2 multiply(Double2 a, Double2 b) {
    const Double2 p = twoProduct(a.hi, b.hi);
    return fastTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

Double2 add(Double2 a, Double2 b) {
    const Double2 s = twoSum(a.hi, b.hi);
    const Double2 t = twoSum(a.lo, b.lo);
    const Double2 u = fastTwoSum(s.hi, s.lo + t.hi);
    return fastTwoSum(u.hi, u.lo + t.lo);
}

// (-1)^(n/2) / n!, the coefficient of r^n in sin r (n odd) or cos r (n even).
Double2 taylorCoefficient(int n) {
    const Double2 c{kInverseFactorial[n].hi, kInverseFactorial[n].lo};
    return (n / 2) % 2 == 0 ? c : Double2{-c.hi, -c.lo};
}

// sin r or cos r, |r| <= pi/4 + 2^-50, by Horner's rule in r^2.
Double2 taylor(Double2 r, bool cosine) {
    const Double2 r2 = multiply(r, r);
    int n = cosine ? kCosineDegree : kSineDegree;
    Double2 p = taylorCoefficient(n);
    for (n -= 2; n >= 0; n -= 2)
        p = add(taylorCoefficient(n), multiply(r2, p));
    return cosine ? p : multiply(r, p);
}

} // namespace

bool accurateSine(double x, double &out) {
    const double m = x < 0.0 ? -x : x;
    if (!(m <= kSineDomain)) {
        out = __builtin_nan("");
        return true;
    }
    if (m < kTinyArgument) {
        out = x;
        return true;
    }
    double shiftedK;
    const Double2 r = reduce(x, shiftedK);
    const int quadrant = static_cast<int>(shiftedK - kRoundingShift) & 3;
    const Double2 f = taylor(r, (quadrant & 1) != 0);
    const double fMagnitude = f.hi < 0.0 ? -f.hi : f.hi;
    double down;
    const double up = roundedWithin(f, fMagnitude * kAccurateRelativeBound + kAbsoluteBound, down);
    out = (quadrant & 2) != 0 ? -up : up;
    return up == down;
}

int correctlyRoundedSines(const double *x, double *out, int n, VectorUnit unit) {
#if SDK_X86_VECTOR_UNITS
    if (unit != VectorUnit::Baseline) return correctlyRoundedSinesAvx2(x, out, n);
#else
    (void)unit;
#endif
    return sinesByLanes<BaselineLanes>(x, out, n);
}

double correctlyRoundedSine(double x) {
    double s;
    correctlyRoundedSines(&x, &s, 1, VectorUnit::Baseline);
    return s;
}

} // namespace sdk::processing
