// One trial capture: the full setting in the library's order, a forced
// trigger, the settling wait and the read of both channels.
#include "autoset/autoset_stages.h"

#include "acquisition/acquisition.h"
#include "driver/driver.h"
#include "platform/sleep.h"

namespace sdk::autoset {

namespace {

// Both channels are captured with coupling code 1 during autoset.
constexpr uint16_t kTrialCoupling = 1;
// Time the forced capture is given before it is read.
constexpr uint32_t kSettleMs = 50;

} // namespace

void runTrialCapture(Call &call) {
    const uint16_t source = call.acq->TriggerSource;
    const uint16_t ch1Voltage = call.settings->Ch1Voltage;
    const uint16_t ch2Voltage = call.settings->Ch2Voltage;

    sdSetVoltageAndCoupling(call.dev, ch1Voltage, ch2Voltage, kTrialCoupling, kTrialCoupling,
                            source);
    sdSetOffset(call.dev, call.offsets, ch1Voltage, ch2Voltage, source, call.offsetExtra);
    sdSetTriggerAndSampleRate(call.dev, call.trigger->TriggerSlope, call.acq,
                              call.trigger->TriggerFilter);
    sdSetFilt(call.dev, call.trigger);
    sdCaptureStart(call.dev);
    sdTriggerEnabled(call.dev);
    sdForceTrigger(call.dev);
    platform::sleepMs(kSettleMs);

    // The state is not examined: the read follows whatever it reports.
    drvGetCaptureState(call.dev, &call.captureWord);
    acquisition::ReadAndClamp(call.dev, call.areas.capture(0), call.areas.capture(1), call.acq,
                              call.offsets, call.captureWord, call.firstReadValue,
                              call.secondReadValue);
    sdCaptureStart(call.dev);
    sdTriggerEnabled(call.dev);
}

} // namespace sdk::autoset
