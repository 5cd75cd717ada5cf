// sdSoftFindTriggerPoint and sdSoftFindTriggerPointCopy: align a 32K record on
// a level crossing found in software by cutting a 10240-entry window with the
// crossing at index P and writing it over the record's first 10240 entries.
#include "SDKVESKDLL.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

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

// The first index i in [first, end) within the band around the level whose
// neighbours 40 entries away lie strictly on the two sides of it.
int findCrossing(const uint16_t *record, int first, int end, uint16_t level, bool rising) {
    for (int i = first; i < end; ++i) {
        if (std::abs(static_cast<int>(record[i]) - static_cast<int>(level)) >= kBand) continue;
        const uint16_t before = record[i - kNeighbourDistance];
        const uint16_t after = record[i + kNeighbourDistance];
        if (rising ? (before < level && after > level) : (before > level && after < level)) {
            return i;
        }
    }
    return -1;
}

// window[m] = record[T - P + m]; entries whose source lies outside the 32K
// record are 0. The window is complete before it overwrites the record,
// whose first entries are among its sources.
void cutWindow(uint16_t *record, int pre, long triggerIndex) {
    uint16_t window[kWindow];
    const long offset = triggerIndex - pre;
    const long first = std::clamp<long>(-offset, 0, kWindow);
    const long end = std::clamp<long>(kRecord - offset, first, kWindow);
    std::fill(window, window + first, uint16_t{0});
    if (end > first) {
        std::memcpy(window + first, record + offset + first, (end - first) * sizeof *record);
    }
    std::fill(window + end, window + kWindow, uint16_t{0});
    std::memcpy(record, window, sizeof window);
}

} // namespace

extern "C" {

// Searches entries max(P, 40) .. P + 22527 (P + 22487 when fewer than 40
// window entries follow the trigger) for the first crossing, cuts the window
// around it and returns its index; returns P and leaves the record as it was
// when there is none. A percent above 100 gives P = 10239, as 100 does.
uint16_t SDK_CALL sdSoftFindTriggerPoint(uint16_t percent, uint16_t /*unused*/, uint16_t level,
                                         uint16_t slope, uint16_t *record) {
    const int pre = preTriggerCount(percent);
    const auto levelCode = static_cast<uint16_t>(255 - level);
    const int first = std::max(pre, kNeighbourDistance);
    const bool roomAfter = kWindow - pre >= kNeighbourDistance;
    const int end = pre + (roomAfter ? kSearchSpan : kShortSearchSpan);
    const int found = findCrossing(record, first, end, levelCode, slope == kRising);
    // Without a crossing the window is the record's own first entries.
    if (found < 0) return static_cast<uint16_t>(pre);
    cutWindow(record, pre, found);
    return static_cast<uint16_t>(found);
}

// Cuts the window at the given index. Window entries without a source entry
// in 0..32767 are 0; any index reads only the record's 32768 entries.
uint16_t SDK_CALL sdSoftFindTriggerPointCopy(uint16_t percent, uint16_t triggerIndex,
                                             uint16_t *record) {
    cutWindow(record, preTriggerCount(percent), triggerIndex);
    return 1;
}

} // extern "C"
