// Linear kernel: straight segments between neighbouring raw samples, each of
// up to ceil(R) entries starting at its raw sample, written forward from the
// trigger sample to the end of the record and then backward down to work
// entry 1. Segments are written in order, so where two meet, the later
// segment's first entry (its raw sample) stands.
//
// Consecutive segments start at most ceil(R) entries apart, so each run of
// segments covers one unbroken stretch of work entries (a gap, should rounding
// ever leave one, is cleared as it is passed); only the entries outside the
// two stretches are cleared. Small ratios make many short segments: their
// slopes (w - v) / R, which depend only on w - v, are then divided once per
// difference of codes, into a table, instead of once per segment. The whole
// kernel is compiled for AVX-512, AVX2 and the baseline: the ramps of the long
// segments run across the vector lanes, and on AVX2 and above four two-entry
// segments are made at once.
#include "processing/expansion_layout.h"

#include <cstring>

#if SDK_X86_VECTOR_UNITS
#include <immintrin.h>
#endif

namespace sdk::processing {

namespace {

// Differences of sample codes 0..255 index the slope table.
constexpr int kMaxCodeStep = 255;
constexpr int kSlopeTableSize = 2 * kMaxCodeStep + 1;

// The slopes (w - v) / R for one call: from the table where w - v lies in
// -255..255 and the call makes enough segments to pay for the table's 511
// divisions, else divided on the spot. The same division either way.
class Slopes {
  public:
    Slopes(double ratio, double segmentCount) : ratio_(ratio), tabled_(segmentCount > 1024.0) {
        if (!tabled_) return;
        for (int d = -kMaxCodeStep; d <= kMaxCodeStep; ++d)
            table_[d + kMaxCodeStep] = static_cast<double>(d) / ratio;
    }
    double of(uint16_t from, uint16_t to) const {
        const int d = static_cast<int>(to) - static_cast<int>(from);
        if (tabled_ && static_cast<unsigned>(d + kMaxCodeStep) < kSlopeTableSize)
            return table_[d + kMaxCodeStep];
        return static_cast<double>(d) / ratio_;
    }

  private:
    double ratio_;
    bool tabled_;
    double table_[kSlopeTableSize];
};

inline uint16_t rampEntry(double v, double j, double g) {
    return static_cast<uint16_t>(static_cast<int>(v + j * g));
}

// Entries first[0 .. count-1] = trunc(v + j * g) with j = j0, j0 + dj, ...
// (dj = +1 or -1), one by one.
inline __attribute__((always_inline)) void writeRampPlain(uint16_t *first, int count, int j0,
                                                          int dj, double v, double g) {
    for (int n = 0; n < count; ++n)
        first[n] = rampEntry(v, static_cast<double>(j0 + dj * n), g);
}

#if SDK_X86_VECTOR_UNITS
// The same, 8 entries a step; the last step ends at the last entry and
// writes again the entries it shares with the step before, with the same
// values. Each lane's j is the integer j0 + dj * n, exact in double, and its
// entry the low 16 bits of trunc(v + j * g), as the rule reads.
// Entries out[0..7] for the lanes' j in ja (entries 0..3) and jb (4..7).
// trunc(v + j * g) lies between the segment's two codes (|j * g| is below
// |w - v| but for rounding far under one code, since j < R), so it is a code
// 0..65535, or INT_MIN from a conversion of infinity or NaN (a ratio so small
// that (w - v) / R overflows), whose low 16 bits are 0: the unsigned
// saturating pack keeps exactly the low 16 bits in every case.
__attribute__((target("avx2"))) inline void eightRampEntries(uint16_t *out, __m256d ja, __m256d jb,
                                                             __m256d v, __m256d g) {
    const __m128i a = _mm256_cvttpd_epi32(_mm256_add_pd(v, _mm256_mul_pd(ja, g)));
    const __m128i b = _mm256_cvttpd_epi32(_mm256_add_pd(v, _mm256_mul_pd(jb, g)));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_packus_epi32(a, b));
}

// The lanes' j for entries n .. n + 3: j0 + dj * (n + 0..3), whole numbers,
// exact in double.
__attribute__((target("avx2"))) inline __m256d rampLanes(int j0, int dj, int n) {
    const double j = static_cast<double>(j0 + dj * n), d = dj;
    return _mm256_set_pd(j + 3.0 * d, j + 2.0 * d, j + d, j);
}

__attribute__((target("avx2"))) inline void writeRampAvx2(uint16_t *first, int count, int j0,
                                                          int dj, double v, double g) {
    if (count < 8) {
        writeRampPlain(first, count, j0, dj, v, g);
        return;
    }
    const __m256d vv = _mm256_set1_pd(v), gg = _mm256_set1_pd(g);
    // Two groups of 8 a step, so that the additions stepping j, each waiting
    // for the one before, overlap.
    const __m256d step = _mm256_set1_pd(16.0 * dj);
    __m256d ja = rampLanes(j0, dj, 0), jb = rampLanes(j0, dj, 4);
    __m256d jc = rampLanes(j0, dj, 8), jd = rampLanes(j0, dj, 12);
    int n = 0;
    for (; n + 16 <= count; n += 16) {
        eightRampEntries(first + n, ja, jb, vv, gg);
        eightRampEntries(first + n + 8, jc, jd, vv, gg);
        ja = _mm256_add_pd(ja, step);
        jb = _mm256_add_pd(jb, step);
        jc = _mm256_add_pd(jc, step);
        jd = _mm256_add_pd(jd, step);
    }
    if (n + 8 <= count) {
        eightRampEntries(first + n, ja, jb, vv, gg);
        n += 8;
    }
    if (n < count) {
        const int last = count - 8;
        eightRampEntries(first + last, rampLanes(j0, dj, last), rampLanes(j0, dj, last + 4), vv,
                         gg);
    }
}

// The same on AVX-512, 16 entries a step, packed as on AVX2 (see
// eightRampEntries), the 128-bit halves put back in order.
__attribute__((target("avx512f"))) inline void
sixteenRampEntries(uint16_t *out, __m512d ja, __m512d jb, __m512d v, __m512d g) {
    // The zero-masked conversion, the same instruction with every lane kept:
    // the plain one leaves GCC 12 warning of its own undefined placeholder.
    constexpr __mmask8 kAll = 0xFF;
    const __m256i a = _mm512_maskz_cvttpd_epi32(kAll, _mm512_add_pd(v, _mm512_mul_pd(ja, g)));
    const __m256i b = _mm512_maskz_cvttpd_epi32(kAll, _mm512_add_pd(v, _mm512_mul_pd(jb, g)));
    const __m256i codes =
        _mm256_permute4x64_epi64(_mm256_packus_epi32(a, b), _MM_SHUFFLE(3, 1, 2, 0));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), codes);
}

// The lanes' j for entries n .. n + 7.
__attribute__((target("avx512f"))) inline __m512d rampLanes8(int j0, int dj, int n) {
    const double j = static_cast<double>(j0 + dj * n), d = dj;
    return _mm512_set_pd(j + 7.0 * d, j + 6.0 * d, j + 5.0 * d, j + 4.0 * d, j + 3.0 * d,
                         j + 2.0 * d, j + d, j);
}

__attribute__((target("avx512f"))) inline void writeRampAvx512(uint16_t *first, int count, int j0,
                                                               int dj, double v, double g) {
    if (count < 16) {
        writeRampAvx2(first, count, j0, dj, v, g);
        return;
    }
    const __m512d vv = _mm512_set1_pd(v), gg = _mm512_set1_pd(g);
    const __m512d step = _mm512_set1_pd(16.0 * dj);
    __m512d ja = rampLanes8(j0, dj, 0), jb = rampLanes8(j0, dj, 8);
    int n = 0;
    for (; n + 16 <= count; n += 16) {
        sixteenRampEntries(first + n, ja, jb, vv, gg);
        ja = _mm512_add_pd(ja, step);
        jb = _mm512_add_pd(jb, step);
    }
    if (n < count) {
        const int last = count - 16;
        sixteenRampEntries(first + last, rampLanes8(j0, dj, last), rampLanes8(j0, dj, last + 8), vv,
                           gg);
    }
}
#endif

// The ramp on the vector unit the kernel was compiled for; the short
// segments of the small ratios skip the vector set-up.
template <VectorUnit kUnit>
inline __attribute__((always_inline)) void writeRamp(uint16_t *first, int count, int j0, int dj,
                                                     double v, double g) {
    if (count <= 2) {
        first[0] = rampEntry(v, static_cast<double>(j0), g);
        if (count == 2) first[1] = rampEntry(v, static_cast<double>(j0 + dj), g);
        return;
    }
#if SDK_X86_VECTOR_UNITS
    if constexpr (kUnit == VectorUnit::Avx512) {
        writeRampAvx512(first, count, j0, dj, v, g);
        return;
    } else if constexpr (kUnit == VectorUnit::Avx2) {
        writeRampAvx2(first, count, j0, dj, v, g);
        return;
    }
#endif
    writeRampPlain(first, count, j0, dj, v, g);
}

// Forward segment: work entries start + j for j in [0, length).
template <VectorUnit kUnit>
inline __attribute__((always_inline)) void forwardSegment(const WorkWindow &work, long start,
                                                          long length, double v, double g) {
    const long jBegin = std::max<long>(0, work.lo() - start);
    const long jEnd = std::min<long>(length, work.hi() - start);
    if (jBegin >= jEnd) return;
    writeRamp<kUnit>(work.at(static_cast<int>(start + jBegin)), static_cast<int>(jEnd - jBegin),
                     static_cast<int>(jBegin), +1, v, g);
}

// Backward segment: work entries start - j for j in [0, length), written in
// ascending order of the entry (descending j); no two of them coincide, so the
// order inside a segment does not matter.
template <VectorUnit kUnit>
inline __attribute__((always_inline)) void backwardSegment(const WorkWindow &work, long start,
                                                           long length, double v, double g) {
    const long jBegin = std::max<long>(0, start - work.hi() + 1);
    const long jEnd = std::min<long>(length, start - work.lo() + 1);
    if (jBegin >= jEnd) return;
    writeRamp<kUnit>(work.at(static_cast<int>(start - (jEnd - 1))), static_cast<int>(jEnd - jBegin),
                     static_cast<int>(jEnd - 1), -1, v, g);
}

// Ratios of 2 or less make segments of two entries: inside the window such
// a segment is one store of the pair, entries (first, second) in address order.
inline void storePair(uint16_t *at, uint16_t first, uint16_t second) {
    const uint16_t pair[2] = {first, second};
    std::memcpy(at, pair, sizeof pair);
}

// Work entries [begin, end) that a run of segments wrote.
struct Stretch {
    long begin, end;
};

#if SDK_X86_VECTOR_UNITS
// Four consecutive two-entry segments at once, lane l for segment i + l: the
// same start, slope and entries as one by one (the starts are below 2^31, so
// the 32-bit truncation is the rule's), then each pair stored in the order of
// the segments, so that a later one's first entry stands over an earlier
// one's second. The caller has checked that all four lie inside the window
// and the raw record, and leave no gap.
struct FourSegments {
    __m128i starts; // work index of each segment's raw sample
    __m128i pairs;  // each 32-bit lane the segment's two codes in address order
};

__attribute__((target("avx2"))) inline __m128i fourSegmentOffsets(long i, double ratio) {
    const __m256d index = _mm256_set_pd(static_cast<double>(i + 3), static_cast<double>(i + 2),
                                        static_cast<double>(i + 1), static_cast<double>(i));
    return _mm256_cvttpd_epi32(_mm256_mul_pd(index, _mm256_set1_pd(ratio)));
}

// Codes v + 0 * g and v + 1 * g of each lane, for raw codes v and w.
__attribute__((target("avx2"))) inline void fourSegmentCodes(__m128i v, __m128i w, double ratio,
                                                             __m128i &first, __m128i &second) {
    const __m256d vd = _mm256_cvtepi32_pd(v);
    const __m256d slope =
        _mm256_div_pd(_mm256_cvtepi32_pd(_mm_sub_epi32(w, v)), _mm256_set1_pd(ratio));
    first = _mm256_cvttpd_epi32(_mm256_add_pd(vd, _mm256_mul_pd(_mm256_setzero_pd(), slope)));
    second = _mm256_cvttpd_epi32(_mm256_add_pd(vd, _mm256_mul_pd(_mm256_set1_pd(1.0), slope)));
}

__attribute__((target("avx2"))) inline __m128i fourCodes(const uint16_t *p, bool reversed) {
    __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p));
    if (reversed) x = _mm_shufflelo_epi16(x, _MM_SHUFFLE(0, 1, 2, 3));
    return _mm_cvtepu16_epi32(x);
}

__attribute__((target("avx2"))) inline void storeFourPairs(const WorkWindow &work,
                                                           const FourSegments &s) {
    const int at[4] = {_mm_extract_epi32(s.starts, 0), _mm_extract_epi32(s.starts, 1),
                       _mm_extract_epi32(s.starts, 2), _mm_extract_epi32(s.starts, 3)};
    const int pair[4] = {_mm_extract_epi32(s.pairs, 0), _mm_extract_epi32(s.pairs, 1),
                         _mm_extract_epi32(s.pairs, 2), _mm_extract_epi32(s.pairs, 3)};
    uint16_t *const record = work.record();
    const int shift = work.shift();
    for (int l = 0; l < 4; ++l)
        std::memcpy(record + (at[l] - shift), &pair[l], sizeof pair[l]);
}

// Segments i .. i + 3 after the trigger: entries start (v) and start + 1.
// The codes lie in 0..65535 (see eightRampEntries), so the unsigned pack
// keeps each exactly.
__attribute__((target("avx2"))) inline void forwardFourPairs(const ExpansionGeometry &g,
                                                             double ratio, const uint16_t *raw,
                                                             long i, const WorkWindow &work) {
    __m128i first, second;
    fourSegmentCodes(fourCodes(raw + g.p + i, false), fourCodes(raw + g.p + i + 1, false), ratio,
                     first, second);
    FourSegments s;
    s.starts = _mm_add_epi32(_mm_set1_epi32(g.q), fourSegmentOffsets(i, ratio));
    s.pairs =
        _mm_packus_epi32(_mm_unpacklo_epi32(first, second), _mm_unpackhi_epi32(first, second));
    storeFourPairs(work, s);
}

// Segments i .. i + 3 before the trigger: entries start - 1 and start (v),
// from raw entries P - i - l and P - i - l - 1.
__attribute__((target("avx2"))) inline void backwardFourPairs(const ExpansionGeometry &g,
                                                              double ratio, const uint16_t *raw,
                                                              long i, const WorkWindow &work) {
    __m128i first, second;
    fourSegmentCodes(fourCodes(raw + g.p - i - 3, true), fourCodes(raw + g.p - i - 4, true), ratio,
                     first, second);
    FourSegments s;
    s.starts = _mm_sub_epi32(_mm_sub_epi32(_mm_set1_epi32(g.q), fourSegmentOffsets(i, ratio)),
                             _mm_set1_epi32(1));
    s.pairs =
        _mm_packus_epi32(_mm_unpacklo_epi32(second, first), _mm_unpackhi_epi32(second, first));
    storeFourPairs(work, s);
}
#endif

template <VectorUnit kUnit>
inline __attribute__((always_inline)) Stretch afterTrigger(const ExpansionGeometry &g, double ratio,
                                                           const uint16_t *raw,
                                                           const WorkWindow &work) {
    const int length = segmentLength(ratio);
    const double segments = static_cast<double>(g.n - g.q) / ratio;
    const Slopes slopes(ratio, segments);
    uint16_t v = raw[g.p];
    long end = g.q;
    for (long i = 0; static_cast<double>(i) < segments; ++i) {
#if SDK_X86_VECTOR_UNITS
        if constexpr (kUnit != VectorUnit::Baseline) {
            if (length == 2 && static_cast<double>(i + 3) < segments &&
                g.p + i + 4 <= kRawLength - 1) {
                const long first = g.q + static_cast<long>(static_cast<double>(i) * ratio);
                const long last = g.q + static_cast<long>(static_cast<double>(i + 3) * ratio);
                if (first <= end && first >= work.lo() && last + 2 <= work.hi() &&
                    last + 2 <= g.n) {
                    forwardFourPairs(g, ratio, raw, i, work);
                    end = std::max(end, last + 2);
                    v = raw[g.p + i + 4];
                    i += 3;
                    continue;
                }
            }
        }
#endif
        const uint16_t w = raw[std::min<long>(g.p + 1 + i, kRawLength - 1)];
        const long start = g.q + static_cast<long>(static_cast<double>(i) * ratio);
        // The segment stops before work entry N.
        const long count = std::min<long>(length, g.n - start);
        if (length == 2 && start <= end && start >= work.lo() && start + 2 <= work.hi() &&
            count == 2) {
            const double slope = slopes.of(v, w);
            storePair(work.at(static_cast<int>(start)), rampEntry(v, 0.0, slope),
                      rampEntry(v, 1.0, slope));
            end = std::max(end, start + 2);
            v = w;
            continue;
        }
        if (start > end) work.fill(static_cast<int>(end), static_cast<int>(start), 0);
        forwardSegment<kUnit>(work, start, count, v, slopes.of(v, w));
        end = std::max(end, start + count);
        v = w;
    }
    return {g.q, end};
}

template <VectorUnit kUnit>
inline __attribute__((always_inline)) Stretch beforeTrigger(const ExpansionGeometry &g,
                                                            double ratio, const uint16_t *raw,
                                                            const WorkWindow &work) {
    const int length = segmentLength(ratio);
    const double segments = static_cast<double>(g.q) / ratio;
    const Slopes slopes(ratio, segments);
    uint16_t v = raw[g.p];
    long begin = g.q + 1;
    for (long i = 0; static_cast<double>(i) < segments; ++i) {
#if SDK_X86_VECTOR_UNITS
        if constexpr (kUnit != VectorUnit::Baseline) {
            if (length == 2 && static_cast<double>(i + 3) < segments && g.p - i - 4 >= 0) {
                const long first = g.q - static_cast<long>(static_cast<double>(i) * ratio);
                const long last = g.q - static_cast<long>(static_cast<double>(i + 3) * ratio);
                if (first + 1 >= begin && first < work.hi() && last - 1 >= work.lo() &&
                    last - 1 >= 1) {
                    backwardFourPairs(g, ratio, raw, i, work);
                    begin = std::min(begin, last - 1);
                    v = raw[g.p - i - 4];
                    i += 3;
                    continue;
                }
            }
        }
#endif
        const uint16_t w = rawAt(raw, g.p - 1 - i);
        const long start = g.q - static_cast<long>(static_cast<double>(i) * ratio);
        // The segment stops before work entry 0.
        const long count = std::min<long>(length, start);
        if (length == 2 && count == 2 && start + 1 >= begin && start - 1 >= work.lo() &&
            start < work.hi()) {
            const double slope = slopes.of(v, w);
            storePair(work.at(static_cast<int>(start - 1)), rampEntry(v, 1.0, slope),
                      rampEntry(v, 0.0, slope));
            begin = std::min(begin, start - 1);
            v = w;
            continue;
        }
        if (count > 0) {
            if (start + 1 < begin)
                work.fill(static_cast<int>(start + 1), static_cast<int>(begin), 0);
            backwardSegment<kUnit>(work, start, count, v, slopes.of(v, w));
            begin = std::min(begin, start - count + 1);
        }
        v = w;
    }
    return {begin, g.q + 1};
}

template <VectorUnit kUnit>
inline __attribute__((always_inline)) void expand(const ExpansionGeometry &g, double ratio,
                                                  const uint16_t *raw, const WorkWindow &work) {
    const Stretch after = afterTrigger<kUnit>(g, ratio, raw, work);
    const Stretch before = beforeTrigger<kUnit>(g, ratio, raw, work);
    // The two stretches meet at Q (the before-trigger run, when it has
    // segments, starts there), so together they are one stretch.
    work.zeroOutside(static_cast<int>(std::min(before.begin, after.begin)),
                     static_cast<int>(after.end));
}

void expandBaseline(const ExpansionGeometry &g, double ratio, const uint16_t *raw,
                    const WorkWindow &work) {
    expand<VectorUnit::Baseline>(g, ratio, raw, work);
}

#if SDK_X86_VECTOR_UNITS
__attribute__((target("avx2"))) void expandAvx2(const ExpansionGeometry &g, double ratio,
                                                const uint16_t *raw, const WorkWindow &work) {
    expand<VectorUnit::Avx2>(g, ratio, raw, work);
}

__attribute__((target("avx512f"))) void expandAvx512(const ExpansionGeometry &g, double ratio,
                                                     const uint16_t *raw, const WorkWindow &work) {
    expand<VectorUnit::Avx512>(g, ratio, raw, work);
}
#endif

} // namespace

void expandLinear(const ExpansionGeometry &g, double ratio, const uint16_t *raw,
                  const WorkWindow &work, VectorUnit unit) {
#if SDK_X86_VECTOR_UNITS
    if (unit == VectorUnit::Avx512) {
        expandAvx512(g, ratio, raw, work);
        return;
    }
    if (unit == VectorUnit::Avx2) {
        expandAvx2(g, ratio, raw, work);
        return;
    }
#endif
    (void)unit;
    expandBaseline(g, ratio, raw, work);
}

} // namespace sdk::processing
