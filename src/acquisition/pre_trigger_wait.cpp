// The pre-trigger wait: after a read has started the next capture, the poll
// cycle gives the instrument time to record the part before the trigger.
#include "SDKVESKDLL.h"

#include "platform/sleep.h"

#include <cstdint>
#include <iterator>

namespace {

// Milliseconds per percent of TriggerPosition. Only the slow time bases 18 to
// 24 tell the record lengths apart, and they compare RecordLength with 0, not
// with 10: the application's 10 for the 10K record takes the right column.
struct PreTriggerFactor {
    double recordLengthZero;
    double otherRecordLength;
};

constexpr uint16_t kFirstWaitingTimeBase = 11;
// Every product is taken in double and truncated toward zero. The integral
// factors give exact products (at most 65535 x 120), so one rule serves all rows.
constexpr PreTriggerFactor kPreTriggerFactors[] = {
    {0.000005, 0.000005}, // 11
    {0.00001, 0.00001},   // 12
    {0.03, 0.03},         // 13
    {0.1, 0.1},           // 14
    {0.1, 0.1},           // 15
    {0.4, 0.4},           // 16
    {0.5, 0.5},           // 17
    {1.0, 3.5},           // 18
    {1.0, 3.5},           // 19
    {2.0, 6.0},           // 20
    {4.0, 12.0},          // 21
    {10.0, 30.0},         // 22
    {20.0, 60.0},         // 23
    {40.0, 120.0},        // 24
};

} // namespace

extern "C" uint16_t SDK_CALL sdGetDataSleep(AcquisitionSettings *acq) {
    // The fast time bases 0 to 10 need no wait: they wrap to large rows and,
    // like 25 and above, miss the table.
    const uint32_t row = static_cast<uint32_t>(acq->TimeBase) - kFirstWaitingTimeBase;
    if (row >= std::size(kPreTriggerFactors)) return 1;
    const PreTriggerFactor &factor = kPreTriggerFactors[row];
    const double perPercent =
        acq->RecordLength == 0 ? factor.recordLengthZero : factor.otherRecordLength;
    const auto waitMs =
        static_cast<uint32_t>(static_cast<double>(acq->TriggerPosition) * perPercent);
    sdk::platform::sleepMs(waitMs); // also for 0 ms, which still gives up the time slice
    return 1;
}
