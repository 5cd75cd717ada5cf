// The sine of a double, correctly rounded to the nearest double, computed by
// the same IEEE double additions, subtractions and multiplications on every
// platform and CPU: no platform sine, no x87, no fused multiply-add. The
// sin(x)/x table uses it, so that its coefficients (and so the codes the
// kernel stores) are the same bits in every build.
//
// How. x is reduced to r = x - k pi/2 (|r| <= pi/4) with pi/2 in four parts,
// the first three products k * part exact: r comes out as a double-double
// within 2^-104 |r| + 2^-146 of the true value. The fast path writes |r| =
// a + z with a = i/128 the nearest step, from a table of sin a and cos a in
// double-double, |z| <= 1/256, and sums
//     f(a + z) = P + Q z + P (cos z - 1) + Q (sin z - z)
// (P, Q = sin a, cos a for the sine, cos a, -sin a for the cosine) with Q z
// an exact product (Veltkamp splitting) and the two small series in double.
// Its relative error is below 2^-65, dominated by the rounding of
// P (cos z - 1), |cos z - 1| <= 2^-17 (f >= P/2). The rounding test allows
// 2^-64 |f| + 2^-140: where every value within that distance of the result
// rounds to the same double, that double is the correctly rounded sine.
// Otherwise (126 of the table's 162,624 arguments, 0.08 % of random ones)
// the accurate path evaluates the Taylor series of sin r or cos r (degree 27
// or 28, truncation below 2^-111) in double-double, within 2^-100 |f|, and
// tests the same way with 2^-98 |f| + 2^-140. That test holds on every
// argument of the sin(x)/x table, which a test also checks one by one
// against MPFR; an argument that failed it would get the double-double
// result rounded (the hardest doubles for the sine need about 2^-118).
#pragma once

#include "platform/cpu_features.h"

namespace sdk::processing {

using platform::VectorUnit;
using platform::vectorUnitAvailable;

// Largest |x| the sine takes (above 11 pi, the table's largest argument);
// beyond it, and for NaN and infinities, the result is NaN.
constexpr double kSineDomain = 36.0;

// sin(x) rounded to the nearest double.
double correctlyRoundedSine(double x);

// out[i] = correctlyRoundedSine(x[i]) for i < n, on a vector unit the CPU
// runs (the same bits on each); out may be x. Returns how many of them took
// the accurate path.
int correctlyRoundedSines(const double *x, double *out, int n, VectorUnit unit);

// The accurate path alone: out is sin(x) rounded from the double-double
// result; returns whether the rounding test proved it correctly rounded.
bool accurateSine(double x, double &out);

} // namespace sdk::processing
