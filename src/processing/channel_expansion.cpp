// sdChannelDataBuffer: the expanded record of one channel for its time base.
#include "processing/processing.h"

#include <cstring>

namespace {

using sdk::processing::kLongRecord;
using sdk::processing::kRawLength;

struct ExpansionRow {
    double singleRatio;
    double dualRatio;
    bool callerKernel; // the caller's InterpolationMode; otherwise linear
};

// Ratio of expanded entries per raw sample, by TimeBase 0..10.
constexpr ExpansionRow kExpansionRows[] = {
    {1650, 3320, true}, {666, 1336, true},   {332, 666, true},     {166, 332, true},
    {67, 133, false},   {33.5, 67, false},   {16.65, 33.5, false}, {6.65, 13.32, false},
    {3.33, 6.7, false}, {1.67, 3.34, false}, {1.33, 1.33, false},
};
constexpr uint16_t kRowCount = sizeof kExpansionRows / sizeof kExpansionRows[0];

constexpr uint16_t kLinearMode = 2;
constexpr uint16_t kCopyResult = 1;
constexpr uint16_t kTenKRecordLength = 10;
constexpr uint16_t kSingleRateSource = 2; // TriggerSource with no dual-channel ratio
constexpr uint16_t kBothChannels = 2;

bool dualChannel(const AcquisitionSettings &acq) {
    return acq.TriggerSource != kSingleRateSource && acq.ChannelMode == kBothChannels;
}

} // namespace

extern "C" {

// Time bases 0..10 interpolate raw[0..10239] by the row's ratio (the dual
// one for TriggerSource != 2 and ChannelMode 2) and return the time base;
// every other time base copies 10240 or 32768 entries by RecordLength and
// returns 1. expanded and raw may be the same buffer.
uint16_t SDK_CALL sdChannelDataBuffer(AcquisitionSettings *acq, uint16_t interpolationMode,
                                      uint16_t *expanded, uint16_t *raw) {
    const uint16_t timeBase = acq->TimeBase;
    if (timeBase >= kRowCount) {
        const int length = acq->RecordLength == kTenKRecordLength ? kRawLength : kLongRecord;
        std::memmove(expanded, raw, length * sizeof *raw);
        return kCopyResult;
    }
    const ExpansionRow &row = kExpansionRows[timeBase];
    const double ratio = dualChannel(*acq) ? row.dualRatio : row.singleRatio;
    const uint16_t kernel = row.callerKernel ? interpolationMode : kLinearMode;
    sdk::processing::InterpolateRecord(kernel, ratio, expanded, raw, acq);
    return timeBase;
}

} // extern "C"
