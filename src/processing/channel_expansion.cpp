// sdChannelDataBuffer: the expanded record of one channel for its time base.
#include "instrument/instrument_tables.h"
#include "processing/processing.h"

#include <cstring>

namespace {

namespace instrument = sdk::instrument;
using sdk::processing::kLongRecord;
using sdk::processing::kRawLength;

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
    if (timeBase >= instrument::kExpandedTimeBases) {
        const int length = acq->RecordLength == kTenKRecordLength ? kRawLength : kLongRecord;
        std::memmove(expanded, raw, length * sizeof *raw);
        return kCopyResult;
    }
    const instrument::ExpansionRatio &row = instrument::kExpansionRatios[timeBase];
    const double ratio = dualChannel(*acq) ? row.dual : row.single;
    const uint16_t kernel =
        timeBase <= instrument::kLastCallerKernelTimeBase ? interpolationMode : kLinearMode;
    sdk::processing::InterpolateRecord(kernel, ratio, expanded, raw, acq);
    return timeBase;
}

} // extern "C"
