// Roll mode: at a fixed pace of the application's clock, one new sample per
// channel scrolls into a 501-entry roll record. The clock lives in the
// caller's RollTiming; the library keeps no roll state of its own.
#include "acquisition/acquisition.h"

#include "driver/driver.h"

#include <cstdint>
#include <cstring>

namespace sdk::acquisition {
namespace {

// One step per fiftieth of a division: 500 steps span the ten divisions.
constexpr double kDivisionsPerStep = 0.02;

// Started holds exactly 1.0 while the clock runs. Compared bit for bit, so
// that -0.0 and NaN restart the clock like any other value.
constexpr uint64_t kRunningBits = 0x3FF0000000000000u; // 1.0
static_assert(sizeof(double) == sizeof(uint64_t));

bool clockRunning(double started) {
    uint64_t bits;
    std::memcpy(&bits, &started, sizeof bits);
    return bits == kRunningBits;
}

double nextStepTime(const RollTiming &timing) {
    return timing.DivisionTime * kDivisionsPerStep + timing.LastStepTime;
}

// A grounded channel shows its position's ground code; 256, not 255, less
// the position, in 16-bit arithmetic (position 0 gives 256).
uint16_t groundCode(uint16_t position) { return static_cast<uint16_t>(256 - position); }

} // namespace

uint16_t ShiftRollRecord(uint16_t *roll, const OffsetSettings *offsets, uint8_t ch1InGND,
                         uint8_t ch2InGND, uint16_t code, uint16_t channel) {
    constexpr size_t kNewest = SDK_ROLL_LENGTH - 1;
    std::memmove(roll, roll + 1, kNewest * sizeof *roll);
    if (ch1InGND != 0 && channel == 1) code = groundCode(offsets->Ch1Position);
    if (ch2InGND != 0 && channel == 2) code = groundCode(offsets->Ch2Position);
    roll[kNewest] = code;
    return 1;
}

} // namespace sdk::acquisition

using namespace sdk::acquisition;

extern "C" uint16_t SDK_CALL sdGetScrollData(uint32_t dev, AcquisitionSettings *acq,
                                             OffsetSettings *offsets, RollTiming *timing,
                                             uint32_t /*unused1*/, uint32_t /*unused2*/,
                                             uint16_t *ch1, uint16_t *ch2, uint16_t *ch1Roll,
                                             uint16_t *ch2Roll, uint32_t /*unused3*/,
                                             uint8_t ch1InGND, uint8_t ch2InGND) {
    if (!clockRunning(timing->Started)) {
        timing->LastStepTime = timing->CurrentTime;
        timing->Started = 1.0;
        return 1;
    }
    if (nextStepTime(*timing) >= timing->CurrentTime) return 1;

    // A step reads whether or not a capture is complete, then forces the next
    // trigger itself: the poll cycle's sweep handling and words stay out of it.
    uint32_t firstReadValue = 0;
    uint32_t secondReadValue = 0;
    drvGetReadParams(dev, &firstReadValue, &secondReadValue);
    uint32_t captureWord = 0;
    drvGetCaptureState(dev, &captureWord);
    ReadAndClamp(dev, ch1, ch2, acq, offsets, captureWord,
                 sdk::driver::readValueOrZero(firstReadValue),
                 sdk::driver::readValueOrZero(secondReadValue));
    sdForceTrigger(dev);
    ShiftRollRecord(ch1Roll, offsets, ch1InGND, ch2InGND, ch1[0], 1);
    ShiftRollRecord(ch2Roll, offsets, ch1InGND, ch2InGND, ch2[0], 2);
    // One pace per step, not up to CurrentTime: a caller that fell behind
    // catches up one step per call.
    timing->LastStepTime = nextStepTime(*timing);
    return 1;
}
