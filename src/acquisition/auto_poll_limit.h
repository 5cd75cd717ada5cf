// How many empty polls auto sweep waits before it forces a trigger.
#pragma once

#include <cstdint>
#include <iterator>

namespace sdk::acquisition {

struct AutoPollLimit {
    uint16_t record10K; // RecordLength 10
    uint16_t record32K; // any other RecordLength
};

// The slow time bases take longer to capture a record, so auto sweep gives
// them more polls before it forces one; every other time base shares a row.
inline constexpr uint16_t kFirstSlowTimeBase = 19;
inline constexpr AutoPollLimit kSlowTimeBaseLimits[] = {
    {10, 20},   // 19
    {20, 30},   // 20
    {40, 50},   // 21
    {80, 80},   // 22
    {120, 150}, // 23
    {150, 250}, // 24
};
inline constexpr AutoPollLimit kOtherTimeBaseLimit{5, 10};

constexpr uint16_t autoPollLimit(uint16_t recordLength, uint16_t timeBase) {
    // Time bases below the first slow one wrap to large rows and miss the table.
    const uint32_t row = static_cast<uint32_t>(timeBase) - kFirstSlowTimeBase;
    const AutoPollLimit &limit =
        row < std::size(kSlowTimeBaseLimits) ? kSlowTimeBaseLimits[row] : kOtherTimeBaseLimit;
    return recordLength == 10 ? limit.record10K : limit.record32K;
}

} // namespace sdk::acquisition
