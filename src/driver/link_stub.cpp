// Link stub of libDSOVESKUSB.so: the ELF counterpart of an import library. It
// gives the linker the driver's names and is never loaded: at run time the
// dynamic linker binds the entries to the driver library it finds.
#include "driver/driver.h"

extern "C" {
uint16_t drvForceTrigger(uint32_t) { return 0; }
uint16_t drvGetCaptureState(uint32_t, uint32_t *) { return 0; }
uint16_t drvSetTriggerAndSampleRate(uint32_t, uint16_t, AcquisitionSettings *) { return 0; }
uint16_t drvSetVoltageAndCoupling(uint32_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t) {
    return 0;
}
uint16_t drvSetOffset(uint32_t, OffsetSettings *, uint16_t, uint16_t, uint16_t, uint32_t) {
    return 0;
}
uint16_t drvCaptureStart(uint32_t) { return 0; }
uint16_t drvTriggerEnabled(uint32_t) { return 0; }
uint16_t drvSearchDevice(uint32_t) { return 0; }
uint16_t drvGetChannelLevel(uint32_t, uint16_t *, uint16_t) { return 0; }
uint16_t drvSetFilt(uint32_t, uint16_t, uint16_t, uint16_t) { return 0; }
uint16_t drvGetReadParams(uint32_t, uint32_t *, uint32_t *) { return 0; }
uint16_t drvReadData(uint32_t, uint16_t *, uint16_t *, AcquisitionSettings *, OffsetSettings *,
                     uint32_t, uint32_t, uint32_t) {
    return 0;
}
uint16_t drvSetTriggerAndSampleRateAlt(uint32_t, uint16_t, AcquisitionSettings *, uint16_t,
                                       uint16_t, uint16_t, uint16_t, uint16_t) {
    return 0;
}
uint16_t drvInitLevelRange(uint32_t) { return 0; }
uint16_t drvQueryVariant(uint32_t) { return 0; }
uint16_t drvForceTriggerAlt(uint32_t) { return 0; }
}
