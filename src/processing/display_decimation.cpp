// sdGetDisplayData and DecimateRecord: a window of 250 whole columns placed
// so the trigger keeps its percentage, each column reduced to its smallest and
// largest code in the order in which they first occur. The record is scanned
// in place; nothing is copied or allocated.
#include "processing/processing.h"

#include <algorithm>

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

// One column: its extremes in one pass, then which of them occurs first.
// The first entry equal to either extreme decides: if it is the minimum (and
// the column is not flat) the minimum's first index is the smaller one.
template <int E> void reduceColumns(const uint16_t *window, uint16_t *display) {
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
        const bool minimumFirst = column[j] == low && low != high;
        display[2 * k] = minimumFirst ? low : high;
        display[2 * k + 1] = minimumFirst ? high : low;
    }
}

} // namespace

// TriggerPosition above 100 counts as 100, so the window never passes the
// record's last entry.
uint16_t DecimateRecord(uint16_t timeBase, uint16_t triggerPosition, uint16_t *display,
                        const uint16_t *record, uint16_t recordLength) {
    const ColumnGeometry &g = columnGeometry(timeBase, recordLength);
    const int position = std::min(triggerPosition, kFullPosition);
    const int start = static_cast<int>(position * g.indexScale) - g.startPerPercent * position;
    const uint16_t *window = record + start;
    switch (g.entriesPerColumn) {
    case 40:
        reduceColumns<40>(window, display);
        break;
    case 80:
        reduceColumns<80>(window, display);
        break;
    default:
        reduceColumns<100>(window, display);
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
