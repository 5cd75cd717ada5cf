// Device control: thin layers over the driver's entries. Each forwards dev and
// its codes unchanged and returns the driver's result as it got it.
#include "driver/driver.h"

using sdk::driver::RecordLengthCodeScope;

namespace {

// The driver variant is asked afresh on every call; 1 selects the alternative
// entries, every other answer the standard ones.
bool alternativeVariant(uint32_t dev) { return drvQueryVariant(dev) == 1; }

} // namespace

extern "C" {

uint16_t SDK_CALL sdSearchDevice(uint32_t dev) { return drvSearchDevice(dev); }

uint16_t SDK_CALL sdInitLevelRange(uint32_t dev) { return drvInitLevelRange(dev); }

uint16_t SDK_CALL sdSetTriggerAndSampleRate(uint32_t dev, uint16_t slope, AcquisitionSettings *acq,
                                            uint16_t triggerFilter) {
    RecordLengthCodeScope lengthCode(acq);
    if (alternativeVariant(dev)) {
        return drvSetTriggerAndSampleRateAlt(dev, slope, acq, triggerFilter, 0, 0, 0, 2);
    }
    return drvSetTriggerAndSampleRate(dev, slope, acq);
}

uint16_t SDK_CALL sdSetVoltageAndCoupling(uint32_t dev, uint16_t ch1Voltage, uint16_t ch2Voltage,
                                          uint16_t ch1Coupling, uint16_t ch2Coupling,
                                          uint16_t triggerSource) {
    return drvSetVoltageAndCoupling(dev, ch1Voltage, ch2Voltage, ch1Coupling, ch2Coupling,
                                    triggerSource);
}

uint16_t SDK_CALL sdSetFilt(uint32_t dev, TriggerSettings *trigger) {
    return drvSetFilt(dev, trigger->Ch1Filter, trigger->Ch2Filter, trigger->TriggerFilter);
}

uint16_t SDK_CALL sdSetOffset(uint32_t dev, OffsetSettings *offsets, uint16_t ch1Voltage,
                              uint16_t ch2Voltage, uint16_t triggerSource, uint32_t offsetExtra) {
    return drvSetOffset(dev, offsets, ch1Voltage, ch2Voltage, triggerSource, offsetExtra);
}

uint16_t SDK_CALL sdCaptureStart(uint32_t dev) { return drvCaptureStart(dev); }

uint16_t SDK_CALL sdForceTrigger(uint32_t dev) {
    return alternativeVariant(dev) ? drvForceTriggerAlt(dev) : drvForceTrigger(dev);
}

uint16_t SDK_CALL sdTriggerEnabled(uint32_t dev) { return drvTriggerEnabled(dev); }

} // extern "C"
