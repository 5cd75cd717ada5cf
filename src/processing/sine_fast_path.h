// The arithmetic of the correctly rounded sine and its fast path, a template
// over the lane vector so that the SSE2 and AVX2 translation units compile the
// same operations (each in its own unnamed namespace: no function of the AVX2
// unit can stand in for the baseline one at link time).
#pragma once

#include "processing/correctly_rounded_sine.h"
#include "processing/sine_constants.h"

#include <cstdint>

namespace sdk::processing {

namespace {

typedef double Lanes2 __attribute__((vector_size(16)));
typedef int64_t LaneBits2 __attribute__((vector_size(16)));
typedef double Lanes4 __attribute__((vector_size(32)));
typedef int64_t LaneBits4 __attribute__((vector_size(32)));

using sine_constants::kHalfPi1;
using sine_constants::kHalfPi2;
using sine_constants::kHalfPi3;
using sine_constants::kHalfPi4;
using sine_constants::kSineCosineTable;
using sine_constants::kTwoOverPi;

constexpr double kSplitter = 134217729.0;   // 2^27 + 1
constexpr double kRoundingShift = 0x1.8p52; // x + shift - shift rounds x to an integer
constexpr double kFastRelativeBound = 0x1p-64;
constexpr double kAbsoluteBound = 0x1p-140; // the reduction's own error, and more
constexpr double kTinyArgument = 0x1p-26;   // below it sin(x) rounds to x
constexpr double kTableStep = 1.0 / 128;
constexpr double kTableSteps = 128.0;
constexpr int kLastEntry = 101;

// An unevaluated sum hi + lo, of doubles or of lanes of doubles.
template <class T> struct Sum {
    T hi;
    T lo;
};

// The exact sum of a and b.
template <class T> inline Sum<T> twoSum(const T &a, const T &b) {
    const T s = a + b;
    const T bPart = s - a;
    return {s, (a - (s - bPart)) + (b - bPart)};
}

// The exact sum of a and b where |a| >= |b| (or a = 0).
template <class T> inline Sum<T> fastTwoSum(const T &a, const T &b) {
    const T s = a + b;
    return {s, b - (s - a)};
}

// a = hi + lo with hi of 26 significant bits, lo of 26 (Veltkamp).
template <class T> inline Sum<T> split(const T &a) {
    const T c = a * kSplitter;
    const T hi = c - (c - a);
    return {hi, a - hi};
}

// The exact product of a and b (Dekker), for |a|, |b| < 2^996.
template <class T> inline Sum<T> twoProduct(const T &a, const T &b) {
    const T p = a * b;
    const Sum<T> x = split(a);
    const Sum<T> y = split(b);
    return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

// r = x - k pi/2 for the integer k nearest x 2/pi, |x| <= kSineDomain; the
// low bits of shiftedK hold k in two's complement. x - k kHalfPi1 is exact
// (the two lie within a factor 2 of each other, or k is 0), and so are the
// products with the 33-bit parts.
template <class T> inline Sum<T> reduce(const T &x, T &shiftedK) {
    shiftedK = x * kTwoOverPi + kRoundingShift;
    const T k = shiftedK - kRoundingShift;
    const T s = x - k * kHalfPi1;
    const Sum<T> t = twoSum(s, -(k * kHalfPi2));
    const Sum<T> u = twoSum(t.hi, -(k * kHalfPi3));
    return twoSum(u.hi, (t.lo + u.lo) - k * kHalfPi4);
}

// The doubles nearest hi + lo + e (returned) and hi + lo - e (down): where
// they are equal, every value within e of hi + lo rounds to that double.
template <class T> inline T roundedWithin(const Sum<T> &v, const T &e, T &down) {
    down = v.hi + (v.lo - e);
    return v.hi + (v.lo + e);
}

// ------------------------------------------------------------ fast path

// The table entries of f(a + z) = P + Q z + ..., indexed 2i for the sine
// (P, Q = sin a, cos a) and 2i + 1 for the cosine (cos a, -sin a).
struct EntryTable {
    double pHi[2 * (kLastEntry + 1)];
    double pLo[2 * (kLastEntry + 1)];
    double qHi[2 * (kLastEntry + 1)];
    double qLo[2 * (kLastEntry + 1)];
};

constexpr EntryTable entryTable() {
    EntryTable t{};
    for (int i = 0; i <= kLastEntry; ++i) {
        const sine_constants::SineCosine &e = kSineCosineTable[i];
        t.pHi[2 * i] = e.sine.hi;
        t.pLo[2 * i] = e.sine.lo;
        t.qHi[2 * i] = e.cosine.hi;
        t.qLo[2 * i] = e.cosine.lo;
        t.pHi[2 * i + 1] = e.cosine.hi;
        t.pLo[2 * i + 1] = e.cosine.lo;
        t.qHi[2 * i + 1] = -e.sine.hi;
        t.qLo[2 * i + 1] = -e.sine.lo;
    }
    return t;
}

constexpr EntryTable kEntries = entryTable();

constexpr int64_t kSignBit = INT64_MIN;

template <class Lanes> struct LaneTraits;
template <> struct LaneTraits<Lanes2> {
    using Bits = LaneBits2;
    static constexpr int kCount = 2;
};
template <> struct LaneTraits<Lanes4> {
    using Bits = LaneBits4;
    static constexpr int kCount = 4;
};

template <class Lanes> inline typename LaneTraits<Lanes>::Bits bitsOf(const Lanes &v) {
    return reinterpret_cast<typename LaneTraits<Lanes>::Bits>(v);
}

template <class Lanes> inline Lanes lanesOf(const typename LaneTraits<Lanes>::Bits &b) {
    return reinterpret_cast<Lanes>(b);
}

// column[index[j]] in lane j, straight into a register: a vector load of
// scalar stores would stall on store forwarding.
template <class Lanes>
inline Lanes gather(const double *column, const typename LaneTraits<Lanes>::Bits &index) {
    if constexpr (LaneTraits<Lanes>::kCount == 2)
        return Lanes{column[index[0]], column[index[1]]};
    else
        return Lanes{column[index[0]], column[index[1]], column[index[2]], column[index[3]]};
}

// sin x for a vector of arguments. Returns a bit per lane that the accurate
// path must take: the rounding test failed, or x lies outside
// [kTinyArgument, kSineDomain] in magnitude (NaN and infinities included).
template <class Lanes> inline int fastSines(const double *x, double *out) {
    using Bits = typename LaneTraits<Lanes>::Bits;
    Lanes v;
    __builtin_memcpy(&v, x, sizeof v);
    const Lanes vMagnitude = lanesOf<Lanes>(bitsOf(v) & ~kSignBit);
    const Bits inDomain = (vMagnitude >= kTinyArgument) & (vMagnitude <= kSineDomain);
    v = lanesOf<Lanes>(bitsOf(v) & inDomain);

    Lanes shiftedK;
    const Sum<Lanes> r = reduce(v, shiftedK);
    const Bits quadrant = bitsOf(shiftedK) & 3;
    const Bits cosine = quadrant & 1;

    // |r| = a + z with a = i/128 the nearest step (ties to even): |r| - a is
    // exact, as |r| > a/2 where i >= 1 (|r| * 128 is exact).
    const Bits rSign = bitsOf(r.hi) & kSignBit;
    const Lanes rMagnitude = lanesOf<Lanes>(bitsOf(r.hi) ^ rSign);
    const Lanes iShifted = rMagnitude * kTableSteps + kRoundingShift;
    const Lanes a = (iShifted - kRoundingShift) * kTableStep;
    Bits index = (bitsOf(iShifted) & 0xff) * 2 + cosine;
    index &= index < 2 * kLastEntry + 2; // always: |r| <= pi/4 + 2^-50
    const Sum<Lanes> z = twoSum(rMagnitude - a, lanesOf<Lanes>(bitsOf(r.lo) ^ rSign));
    const Sum<Lanes> p{gather<Lanes>(kEntries.pHi, index), gather<Lanes>(kEntries.pLo, index)};
    const Sum<Lanes> q{gather<Lanes>(kEntries.qHi, index), gather<Lanes>(kEntries.qLo, index)};
    // The sine is odd, the cosine even; quadrants 2 and 3 negate.
    const Bits sign = ((quadrant & 2) << 62) ^ (rSign & (cosine - 1));

    const Lanes z2 = z.hi * z.hi;
    const Lanes cosMinusOne =
        z2 * (-0.5 + z2 * (1.0 / 24 + z2 * (-1.0 / 720 + z2 * (1.0 / 40320))));
    const Lanes sinMinusZ = z.hi * z2 * (-1.0 / 6 + z2 * (1.0 / 120 + z2 * (-1.0 / 5040)));
    const Sum<Lanes> qz = twoProduct(q.hi, z.hi);
    const Lanes small =
        p.lo + (q.hi * z.lo + q.lo * z.hi) + (p.hi * cosMinusOne + q.hi * sinMinusZ);
    const Sum<Lanes> lead = twoSum(p.hi, qz.hi);
    const Sum<Lanes> f = fastTwoSum(lead.hi, lead.lo + (qz.lo + small));

    // f >= 0: sin and cos of |r| <= pi/4 + 2^-50.
    Lanes down;
    const Lanes up = roundedWithin(f, f.hi * kFastRelativeBound + kAbsoluteBound, down);
    const Lanes result = lanesOf<Lanes>(bitsOf(up) ^ sign);
    __builtin_memcpy(out, &result, sizeof result);
    const Bits failed = (up != down) | ~inDomain;
    int undecided = 0;
    for (int j = 0; j < LaneTraits<Lanes>::kCount; ++j)
        undecided |= (failed[j] != 0) << j;
    return undecided;
}

// correctlyRoundedSines on vectors of Lanes.
template <class Lanes> int sinesByLanes(const double *x, double *out, int n) {
    constexpr int kLanes = LaneTraits<Lanes>::kCount;
    int accurate = 0;
    for (int i = 0; i < n; i += kLanes) {
        const int count = n - i < kLanes ? n - i : kLanes;
        const double *in = x + i;
        double padded[kLanes];
        if (count < kLanes) {
            for (int j = 0; j < kLanes; ++j)
                padded[j] = x[i + (j < count ? j : 0)];
            in = padded;
        }
        double result[kLanes];
        const int undecided = fastSines<Lanes>(in, result);
        for (int j = 0; j < count; ++j) {
            if ((undecided >> j) & 1) {
                ++accurate;
                accurateSine(in[j], result[j]);
            }
            out[i + j] = result[j];
        }
    }
    return accurate;
}

} // namespace

// The AVX2 translation unit's sinesByLanes<Lanes4>.
int correctlyRoundedSinesAvx2(const double *x, double *out, int n);

} // namespace sdk::processing
