// The poll cycle: each sdGetData call is one poll of the instrument. It waits
// for a trigger by sweep mode, switches the trigger channel in alternate mode,
// and after a completed capture reads both channels and re-arms.
//
// Which calls go to the driver directly (drv*) and which through the library's
// own exports (sd*) is deliberate: an export may ask the driver variant first,
// and the driver sees exactly that sequence.
#include "acquisition/acquisition.h"

#include "acquisition/auto_poll_limit.h"
#include "driver/driver.h"

namespace sdk::acquisition {
namespace {

// The poll cycle's module words: one pair for the whole library, shared by
// every caller and instrument (the poll cycle runs on one thread at a time).
uint16_t AlternatePhase = 0; // which channel the next alternate switch picks
uint16_t AutoPollCount = 0;  // consecutive empty polls in auto sweep

// Low 16 bits of drvGetCaptureState; every other value means a record is ready.
constexpr uint16_t kNotTriggered = 0;
constexpr uint16_t kNothingToDo = 1;

enum TriggerSweep : uint16_t { kAutoSweep = 0, kNormalSweep = 1, kSingleSweep = 2 };

constexpr uint16_t kNoRead = 1;

// Auto sweep counts the empty polls; past the limit every empty poll forces a
// trigger until a record has been read. The count stops at limit + 1, so a
// count left above a smaller limit (after a time-base change) forces at once.
void countEmptyAutoPoll(uint32_t dev, const AcquisitionSettings &acq) {
    const uint16_t limit = autoPollLimit(acq.RecordLength, acq.TimeBase);
    ++AutoPollCount;
    if (AutoPollCount <= limit) return;
    AutoPollCount = static_cast<uint16_t>(limit + 1);
    sdForceTrigger(dev);
}

// Alternate trigger mode moves the trigger to the other channel on each poll
// that gets this far; the new TriggerSource and ChannelMode stay in the
// application's record and go to the instrument with the settings they touch.
void switchAlternateTrigger(uint32_t dev, uint16_t ch1Voltage, uint16_t ch2Voltage,
                            AcquisitionSettings *acq, TriggerSettings *trigger,
                            OffsetSettings *offsets, uint32_t offsetExtra) {
    const bool slowTimeBase = acq->TimeBase > 10;
    if (AlternatePhase == 0) {
        acq->ChannelMode = slowTimeBase ? 2 : 0;
        acq->TriggerSource = 0;
        AlternatePhase = 1;
    } else {
        acq->ChannelMode = slowTimeBase ? 2 : 3;
        acq->TriggerSource = 1;
        AlternatePhase = 0;
    }
    sdSetTriggerAndSampleRate(dev, trigger->TriggerSlope, acq, trigger->TriggerFilter);
    sdSetFilt(dev, trigger);
    sdSetOffset(dev, offsets, ch1Voltage, ch2Voltage, acq->TriggerSource, offsetExtra);
}

// Reads both channels, starts the next capture and waits for its pre-trigger
// part before the trigger is enabled again (single sweep leaves it off).
uint16_t readAndRearm(uint32_t dev, uint16_t *ch1, uint16_t *ch2, AcquisitionSettings *acq,
                      const TriggerSettings &trigger, OffsetSettings *offsets,
                      uint32_t captureWord) {
    uint32_t firstReadValue = 0;
    uint32_t secondReadValue = 0;
    drvGetReadParams(dev, &firstReadValue, &secondReadValue);
    ReadAndClamp(dev, ch1, ch2, acq, offsets, captureWord, driver::readValueOrZero(firstReadValue),
                 driver::readValueOrZero(secondReadValue));
    drvCaptureStart(dev);
    sdGetDataSleep(acq);
    AutoPollCount = 0;
    if (trigger.TriggerSweep != kSingleSweep) drvTriggerEnabled(dev);
    return AlternatePhase;
}

} // namespace

PollState pollState() { return {AlternatePhase, AutoPollCount}; }

} // namespace sdk::acquisition

using namespace sdk::acquisition;

extern "C" uint16_t SDK_CALL sdGetData(uint32_t dev, uint16_t ch1Voltage, uint16_t ch2Voltage,
                                       uint16_t *ch1, uint16_t *ch2, AcquisitionSettings *acq,
                                       TriggerSettings *trigger, OffsetSettings *offsets,
                                       uint32_t offsetExtra, uint16_t singleArmed) {
    uint32_t captureWord = 0; // the driver's own; handed on to the read unexamined
    const uint16_t captureState = drvGetCaptureState(dev, &captureWord);
    if (captureState == kNothingToDo) return kNoRead;

    const uint16_t sweep = trigger->TriggerSweep;
    const bool notTriggered = captureState == kNotTriggered;
    if (notTriggered) {
        switch (sweep) {
        case kAutoSweep:
            countEmptyAutoPoll(dev, *acq);
            return kNoRead;
        case kSingleSweep:
            if (singleArmed != 0) drvTriggerEnabled(dev);
            return kNoRead;
        case kNormalSweep:
            drvCaptureStart(dev);
            break;
        default: // an unknown sweep reads as if a record were ready
            break;
        }
    }

    if (acq->AlternateTrigger == 1) {
        switchAlternateTrigger(dev, ch1Voltage, ch2Voltage, acq, trigger, offsets, offsetExtra);
    }

    if (notTriggered && sweep == kNormalSweep) {
        sdCaptureStart(dev);
        sdTriggerEnabled(dev);
        return kNoRead;
    }
    return readAndRearm(dev, ch1, ch2, acq, *trigger, offsets, captureWord);
}
