// sdSoftFindTriggerPoint and sdSoftFindTriggerPointCopy: align a 32K record on
// a level crossing found in software by cutting a 10240-entry window with the
// crossing at index P and writing it over the record's first 10240 entries.
// The search tests a vector of candidates at a time and stops at the first
// vector that holds a crossing, at its first one.
#include "SDKVESKDLL.h"
#include "platform/cpu_features.h"
#include "processing/processing.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if SDK_X86_VECTOR_UNITS
#include <immintrin.h>
#endif

namespace {

using sdk::processing::VectorUnit;

constexpr int kWindow = SDK_RECORD_10K;
constexpr int kRecord = SDK_RECORD_32K;
constexpr int kNeighbourDistance = 40;
constexpr int kBand = 10; // |code - L| < 10
constexpr int kSearchSpan = 22528;
constexpr int kShortSearchSpan = 22488; // when fewer than 40 entries follow the trigger
constexpr uint16_t kRising = 0;

// Entries of the window before the trigger sample: percent * 102.4, at most
// 10239 (so 100 % and above give 10239).
int preTriggerCount(uint16_t percent) {
    const double scaled = percent * 102.4;
    return scaled > kWindow - 1 ? kWindow - 1 : static_cast<int>(scaled);
}

// The test at one candidate i: within the band around the level, and the
// neighbours 40 entries away strictly on the two sides of it.
inline bool crossesAt(const uint16_t *record, int i, uint16_t level, bool rising) {
    if (std::abs(static_cast<int>(record[i]) - static_cast<int>(level)) >= kBand) return false;
    const uint16_t before = record[i - kNeighbourDistance];
    const uint16_t after = record[i + kNeighbourDistance];
    return rising ? (before < level && after > level) : (before > level && after < level);
}

int findCrossingPlain(const uint16_t *record, int first, int end, uint16_t level, bool rising) {
    for (int i = first; i < end; ++i) {
        if (crossesAt(record, i, level, rising)) return i;
    }
    return -1;
}

#if SDK_X86_VECTOR_UNITS
// The codes of the band, lo .. hi, without wrapping past 0 or 65535.
struct Band {
    uint16_t lo, hi;
    explicit Band(uint16_t level)
        : lo(static_cast<uint16_t>(std::max(0, level - (kBand - 1)))),
          hi(static_cast<uint16_t>(std::min(0xFFFF, level + (kBand - 1)))) {}
};

// SSE2 compares 16-bit lanes signed only; with the sign bit flipped the
// signed order is the unsigned one.
inline __m128i flipped(__m128i x) { return _mm_xor_si128(x, _mm_set1_epi16(-0x8000)); }
inline __m128i load8(const uint16_t *p) {
    return flipped(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
}

// Eight candidates a step, then the rest one by one.
int findCrossingSse2(const uint16_t *record, int first, int end, uint16_t level, bool rising) {
    const Band band(level);
    const __m128i lo = flipped(_mm_set1_epi16(static_cast<int16_t>(band.lo)));
    const __m128i hi = flipped(_mm_set1_epi16(static_cast<int16_t>(band.hi)));
    const __m128i l = flipped(_mm_set1_epi16(static_cast<int16_t>(level)));
    int i = first;
    for (; i + 8 <= end; i += 8) {
        const __m128i x = load8(record + i);
        const __m128i outside = _mm_or_si128(_mm_cmpgt_epi16(lo, x), _mm_cmpgt_epi16(x, hi));
        const __m128i before = load8(record + i - kNeighbourDistance);
        const __m128i after = load8(record + i + kNeighbourDistance);
        const __m128i sides =
            rising ? _mm_and_si128(_mm_cmpgt_epi16(l, before), _mm_cmpgt_epi16(after, l))
                   : _mm_and_si128(_mm_cmpgt_epi16(before, l), _mm_cmpgt_epi16(l, after));
        const int hits = _mm_movemask_epi8(_mm_andnot_si128(outside, sides));
        if (hits != 0) return i + __builtin_ctz(static_cast<unsigned>(hits)) / 2;
    }
    return findCrossingPlain(record, i, end, level, rising);
}

__attribute__((target("avx2"))) inline __m256i load16(const uint16_t *p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}

// a < b, unsigned: a differs from max(a, b).
__attribute__((target("avx2"))) inline __m256i below(__m256i a, __m256i b) {
    return _mm256_xor_si256(_mm256_cmpeq_epi16(a, _mm256_max_epu16(a, b)), _mm256_set1_epi16(-1));
}

// Sixteen candidates a step, unsigned compares through min and max.
__attribute__((target("avx2"))) int findCrossingAvx2(const uint16_t *record, int first, int end,
                                                     uint16_t level, bool rising) {
    const Band band(level);
    const __m256i lo = _mm256_set1_epi16(static_cast<int16_t>(band.lo));
    const __m256i hi = _mm256_set1_epi16(static_cast<int16_t>(band.hi));
    const __m256i l = _mm256_set1_epi16(static_cast<int16_t>(level));
    int i = first;
    for (; i + 16 <= end; i += 16) {
        const __m256i x = load16(record + i);
        const __m256i inside = _mm256_cmpeq_epi16(x, _mm256_min_epu16(_mm256_max_epu16(x, lo), hi));
        const __m256i before = load16(record + i - kNeighbourDistance);
        const __m256i after = load16(record + i + kNeighbourDistance);
        const __m256i sides = rising ? _mm256_and_si256(below(before, l), below(l, after))
                                     : _mm256_and_si256(below(l, before), below(after, l));
        const unsigned hits =
            static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(inside, sides)));
        if (hits != 0) return i + __builtin_ctz(hits) / 2;
    }
    return findCrossingPlain(record, i, end, level, rising);
}
#endif

// The first index i in [first, end) within the band around the level whose
// neighbours 40 entries away lie strictly on the two sides of it, or -1.
int findCrossing(const uint16_t *record, int first, int end, uint16_t level, bool rising,
                 VectorUnit unit) {
#if SDK_X86_VECTOR_UNITS
    if (unit != VectorUnit::Baseline) return findCrossingAvx2(record, first, end, level, rising);
    return findCrossingSse2(record, first, end, level, rising);
#else
    (void)unit;
    return findCrossingPlain(record, first, end, level, rising);
#endif
}

// window[m] = record[T - P + m]; entries whose source lies outside the 32K
// record are 0. The sources overlap the destination, so the entries move as
// by memmove, which gives what building the window apart and copying it over
// would; the zeros go in after the move, when no source needs them.
void cutWindow(uint16_t *record, int pre, long triggerIndex) {
    const long offset = triggerIndex - pre;
    const long first = std::clamp<long>(-offset, 0, kWindow);
    const long end = std::clamp<long>(kRecord - offset, first, kWindow);
    if (end > first) {
        std::memmove(record + first, record + offset + first, (end - first) * sizeof *record);
    }
    std::fill(record, record + first, uint16_t{0});
    std::fill(record + end, record + kWindow, uint16_t{0});
}

} // namespace

namespace sdk::processing {

uint16_t SoftFindTriggerPoint(uint16_t percent, uint16_t level, uint16_t slope, uint16_t *record,
                              VectorUnit unit) {
    const int pre = preTriggerCount(percent);
    const auto levelCode = static_cast<uint16_t>(255 - level);
    const int first = std::max(pre, kNeighbourDistance);
    const bool roomAfter = kWindow - pre >= kNeighbourDistance;
    const int end = pre + (roomAfter ? kSearchSpan : kShortSearchSpan);
    const int found = findCrossing(record, first, end, levelCode, slope == kRising, unit);
    // Without a crossing the window is the record's own first entries.
    if (found < 0) return static_cast<uint16_t>(pre);
    cutWindow(record, pre, found);
    return static_cast<uint16_t>(found);
}

} // namespace sdk::processing

extern "C" {

// Searches entries max(P, 40) .. P + 22527 (P + 22487 when fewer than 40
// window entries follow the trigger) for the first crossing, cuts the window
// around it and returns its index; returns P and leaves the record as it was
// when there is none. A percent above 100 gives P = 10239, as 100 does.
uint16_t SDK_CALL sdSoftFindTriggerPoint(uint16_t percent, uint16_t /*unused*/, uint16_t level,
                                         uint16_t slope, uint16_t *record) {
    return sdk::processing::SoftFindTriggerPoint(percent, level, slope, record,
                                                 sdk::processing::widestVectorUnit());
}

// Cuts the window at the given index. Window entries without a source entry
// in 0..32767 are 0; any index reads only the record's 32768 entries.
uint16_t SDK_CALL sdSoftFindTriggerPointCopy(uint16_t percent, uint16_t triggerIndex,
                                             uint16_t *record) {
    cutWindow(record, preTriggerCount(percent), triggerIndex);
    return 1;
}

} // extern "C"
