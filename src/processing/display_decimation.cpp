// sdGetDisplayData and DecimateRecord: a window of 250 whole columns placed
// so the trigger keeps its percentage, each column reduced to its smallest and
// largest code in the order in which they first occur. The record is scanned
// in place, a column at a time in vector registers; nothing is copied or
// allocated.
#include "platform/cpu_features.h"
#include "processing/processing.h"

#include <algorithm>

#if SDK_X86_VECTOR_UNITS
#include <immintrin.h>
#endif

namespace sdk::processing {

namespace {

constexpr int kColumns = 250;
constexpr uint16_t kTenKRecordLength = 10;
constexpr uint16_t kFullPosition = 100;

// Window start S = trunc(TriggerPosition * indexScale) - startPerPercent *
// TriggerPosition; the record's trigger index then sits at TriggerPosition
// percent of the 250 * entriesPerColumn window.
struct ColumnGeometry {
    int entriesPerColumn;
    double indexScale;
    int startPerPercent;
};

constexpr ColumnGeometry kTenK{40, 102.4, 100};
constexpr ColumnGeometry kWide{100, 327.68, 250};
constexpr ColumnGeometry kNarrow{80, 327.68, 200};

// 32K records by TimeBase. 0..10 hold expanded records whose first 10240
// entries line up with a 10K record, so they take its geometry; 11 and 12
// (and every TimeBase above 24) have no width of their own and take the
// narrow row, whose window stays inside the record.
constexpr ColumnGeometry kLongRecordGeometry[] = {
    // clang-format off
    kTenK, kTenK, kTenK, kTenK, kTenK, kTenK, kTenK, kTenK, kTenK, kTenK, kTenK, // 0..10
    kNarrow, kNarrow,                                                            // 11, 12
    kWide, kNarrow, kNarrow,                                                     // 13..15
    kWide, kNarrow, kNarrow,                                                     // 16..18
    kWide, kNarrow, kNarrow,                                                     // 19..21
    kWide, kNarrow, kNarrow,                                                     // 22..24
    // clang-format on
};
constexpr uint16_t kGeometryRows = sizeof kLongRecordGeometry / sizeof kLongRecordGeometry[0];

const ColumnGeometry &columnGeometry(uint16_t timeBase, uint16_t recordLength) {
    if (recordLength == kTenKRecordLength) return kTenK;
    return timeBase < kGeometryRows ? kLongRecordGeometry[timeBase] : kNarrow;
}

// One column's display pair from its extremes and the first entry equal to
// either: if that entry is the minimum (and the column is not flat), the
// minimum's first index is the smaller one and the pair is (min, max).
inline void storePair(uint16_t *pair, uint16_t low, uint16_t high, uint16_t firstExtreme) {
    const bool minimumFirst = firstExtreme == low && low != high;
    pair[0] = minimumFirst ? low : high;
    pair[1] = minimumFirst ? high : low;
}

// Each column in two passes over its entries: the extremes, then the first
// entry equal to one of them.
template <int E> void reduceColumnsPlain(const uint16_t *window, uint16_t *display) {
    for (int k = 0; k < kColumns; ++k) {
        const uint16_t *column = window + k * E;
        uint16_t low = column[0];
        uint16_t high = column[0];
        for (int j = 1; j < E; ++j) {
            low = std::min(low, column[j]);
            high = std::max(high, column[j]);
        }
        int j = 0;
        while (column[j] != low && column[j] != high)
            ++j;
        storePair(display + 2 * k, low, high, column[j]);
    }
}

#if SDK_X86_VECTOR_UNITS
// The vector loads that cover a column of E entries, W at a time: whole
// vectors from 0, and one more ending at the column's end when E is not a
// multiple of W. The overlap does no harm: the extremes are the same, and the
// scan for the first extreme has passed the overlapped entries already.
template <int E, int W> struct ColumnCover {
    static constexpr int kWhole = E / W;
    static constexpr int kVectors = kWhole + (E % W != 0);
    static constexpr int offset(int v) { return v < kWhole ? v * W : E - W; }
};

// Unsigned 16-bit minimum and maximum on SSE2, which compares signed only:
// with the sign bit flipped, the signed order is the unsigned one.
inline __m128i flipSign(__m128i x) { return _mm_xor_si128(x, _mm_set1_epi16(-0x8000)); }

inline uint16_t horizontalMinFlipped(__m128i m) {
    m = _mm_min_epi16(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
    m = _mm_min_epi16(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
    m = _mm_min_epi16(m, _mm_shufflelo_epi16(m, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<uint16_t>(_mm_cvtsi128_si32(m) ^ 0x8000);
}

inline uint16_t horizontalMaxFlipped(__m128i m) {
    m = _mm_max_epi16(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
    m = _mm_max_epi16(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
    m = _mm_max_epi16(m, _mm_shufflelo_epi16(m, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<uint16_t>(_mm_cvtsi128_si32(m) ^ 0x8000);
}

template <int E> void reduceColumnsSse2(const uint16_t *window, uint16_t *display) {
    using Cover = ColumnCover<E, 8>;
    for (int k = 0; k < kColumns; ++k) {
        const uint16_t *column = window + k * E;
        __m128i x[Cover::kVectors];
#pragma GCC unroll 16
        for (int v = 0; v < Cover::kVectors; ++v)
            x[v] = flipSign(
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(column + Cover::offset(v))));
        __m128i low = x[0], high = x[0];
#pragma GCC unroll 16
        for (int v = 1; v < Cover::kVectors; ++v) {
            low = _mm_min_epi16(low, x[v]);
            high = _mm_max_epi16(high, x[v]);
        }
        const uint16_t lowCode = horizontalMinFlipped(low);
        const uint16_t highCode = horizontalMaxFlipped(high);
        const __m128i lowAll = flipSign(_mm_set1_epi16(static_cast<int16_t>(lowCode)));
        const __m128i highAll = flipSign(_mm_set1_epi16(static_cast<int16_t>(highCode)));
        int first = 0;
        for (int v = 0; v < Cover::kVectors; ++v) {
            const int hits = _mm_movemask_epi8(
                _mm_or_si128(_mm_cmpeq_epi16(x[v], lowAll), _mm_cmpeq_epi16(x[v], highAll)));
            if (hits != 0) {
                first = Cover::offset(v) + __builtin_ctz(static_cast<unsigned>(hits)) / 2;
                break;
            }
        }
        storePair(display + 2 * k, lowCode, highCode, column[first]);
    }
}

__attribute__((target("avx2"))) inline uint16_t horizontalMin(__m256i m) {
    const __m128i half = _mm_min_epu16(_mm256_castsi256_si128(m), _mm256_extracti128_si256(m, 1));
    return static_cast<uint16_t>(_mm_cvtsi128_si32(_mm_minpos_epu16(half)));
}

__attribute__((target("avx2"))) inline uint16_t horizontalMax(__m256i m) {
    const __m128i half = _mm_max_epu16(_mm256_castsi256_si128(m), _mm256_extracti128_si256(m, 1));
    const __m128i ones = _mm_set1_epi16(-1);
    return static_cast<uint16_t>(~_mm_cvtsi128_si32(_mm_minpos_epu16(_mm_xor_si128(half, ones))));
}

template <int E>
__attribute__((target("avx2"))) void reduceColumnsAvx2(const uint16_t *window, uint16_t *display) {
    using Cover = ColumnCover<E, 16>;
    for (int k = 0; k < kColumns; ++k) {
        const uint16_t *column = window + k * E;
        __m256i x[Cover::kVectors];
#pragma GCC unroll 16
        for (int v = 0; v < Cover::kVectors; ++v)
            x[v] = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(column + Cover::offset(v)));
        __m256i low = x[0], high = x[0];
#pragma GCC unroll 16
        for (int v = 1; v < Cover::kVectors; ++v) {
            low = _mm256_min_epu16(low, x[v]);
            high = _mm256_max_epu16(high, x[v]);
        }
        const uint16_t lowCode = horizontalMin(low);
        const uint16_t highCode = horizontalMax(high);
        const __m256i lowAll = _mm256_set1_epi16(static_cast<int16_t>(lowCode));
        const __m256i highAll = _mm256_set1_epi16(static_cast<int16_t>(highCode));
        int first = 0;
        for (int v = 0; v < Cover::kVectors; ++v) {
            const unsigned hits = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_or_si256(
                _mm256_cmpeq_epi16(x[v], lowAll), _mm256_cmpeq_epi16(x[v], highAll))));
            if (hits != 0) {
                first = Cover::offset(v) + __builtin_ctz(hits) / 2;
                break;
            }
        }
        storePair(display + 2 * k, lowCode, highCode, column[first]);
    }
}
#endif

template <int E> void reduceColumns(const uint16_t *window, uint16_t *display, VectorUnit unit) {
#if SDK_X86_VECTOR_UNITS
    if (unit != VectorUnit::Baseline)
        reduceColumnsAvx2<E>(window, display);
    else
        reduceColumnsSse2<E>(window, display);
#else
    (void)unit;
    reduceColumnsPlain<E>(window, display);
#endif
}

} // namespace

// TriggerPosition above 100 counts as 100, so the window never passes the
// record's last entry.
uint16_t DecimateRecord(uint16_t timeBase, uint16_t triggerPosition, uint16_t *display,
                        const uint16_t *record, uint16_t recordLength) {
    return DecimateRecord(timeBase, triggerPosition, display, record, recordLength,
                          widestVectorUnit());
}

uint16_t DecimateRecord(uint16_t timeBase, uint16_t triggerPosition, uint16_t *display,
                        const uint16_t *record, uint16_t recordLength, VectorUnit unit) {
    const ColumnGeometry &g = columnGeometry(timeBase, recordLength);
    const int position = std::min(triggerPosition, kFullPosition);
    const int start = static_cast<int>(position * g.indexScale) - g.startPerPercent * position;
    const uint16_t *window = record + start;
    switch (g.entriesPerColumn) {
    case 40:
        reduceColumns<40>(window, display, unit);
        break;
    case 80:
        reduceColumns<80>(window, display, unit);
        break;
    default:
        reduceColumns<100>(window, display, unit);
        break;
    }
    return 1;
}

} // namespace sdk::processing

extern "C" uint16_t SDK_CALL sdGetDisplayData(AcquisitionSettings *acq, uint16_t *display,
                                              uint16_t *record) {
    return sdk::processing::DecimateRecord(acq->TimeBase, acq->TriggerPosition, display, record,
                                           acq->RecordLength);
}
