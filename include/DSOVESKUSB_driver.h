/*
 * The instrument's driver library, DSOVESKUSB: the entries the SDK calls and
 * the ordinals they are bound by.
 *
 * This is the contract between the SDK and whatever stands behind it: the
 * instrument's own driver, the simulated instrument, the tests' scriptable
 * driver, or a conforming driver of the user's. On Windows every entry is
 * __stdcall and bound by ordinal only; natively the entries are resolved by
 * name from libDSOVESKUSB.so by the dynamic linker.
 *
 * Every entry returns a 16-bit result. AcquisitionSettings reaches the driver
 * with the record-length code (0 = 10K, 1 = 32K) in RecordLength.
 */
#ifndef DSOVESKUSB_DRIVER_H
#define DSOVESKUSB_DRIVER_H

#include "SDKVESKDLL.h"

#if defined(_WIN32)
#define DRV_EXPORT
#else
#define DRV_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Ordinals of the driver's entries. The SDK imports them by these numbers on
 * Windows, and every driver exports them under these numbers. */
typedef enum DrvOrdinal {
    DRV_FORCE_TRIGGER = 1,
    DRV_GET_CAPTURE_STATE = 2,
    DRV_SET_TRIGGER_AND_SAMPLE_RATE = 3,
    DRV_SET_VOLTAGE_AND_COUPLING = 4,
    DRV_SET_OFFSET = 5,
    DRV_CAPTURE_START = 6,
    DRV_TRIGGER_ENABLED = 7,
    DRV_SEARCH_DEVICE = 8,
    DRV_GET_CHANNEL_LEVEL = 9,
    DRV_SET_FILT = 13,
    DRV_GET_READ_PARAMS = 14,
    DRV_READ_DATA = 16,
    DRV_SET_TRIGGER_AND_SAMPLE_RATE_ALT = 22,
    DRV_INIT_LEVEL_RANGE = 23,
    DRV_QUERY_VARIANT = 25,
    DRV_FORCE_TRIGGER_ALT = 102
} DrvOrdinal;

DRV_EXPORT uint16_t SDK_CALL drvForceTrigger(uint32_t dev);
/* Result 0: no trigger yet; 1: busy, nothing to do; any other: record ready. */
DRV_EXPORT uint16_t SDK_CALL drvGetCaptureState(uint32_t dev, uint32_t *captureWord);
DRV_EXPORT uint16_t SDK_CALL drvSetTriggerAndSampleRate(uint32_t dev, uint16_t slope,
                                                        AcquisitionSettings *acq);
DRV_EXPORT uint16_t SDK_CALL drvSetVoltageAndCoupling(uint32_t dev, uint16_t ch1Voltage,
                                                      uint16_t ch2Voltage, uint16_t ch1Coupling,
                                                      uint16_t ch2Coupling, uint16_t triggerSource);
DRV_EXPORT uint16_t SDK_CALL drvSetOffset(uint32_t dev, OffsetSettings *offsets,
                                          uint16_t ch1Voltage, uint16_t ch2Voltage,
                                          uint16_t triggerSource, uint32_t offsetExtra);
DRV_EXPORT uint16_t SDK_CALL drvCaptureStart(uint32_t dev);
DRV_EXPORT uint16_t SDK_CALL drvTriggerEnabled(uint32_t dev);
DRV_EXPORT uint16_t SDK_CALL drvSearchDevice(uint32_t dev);
/* Fills count words: count / 2 pairs of (high part, low part). Result 0: failure. */
DRV_EXPORT uint16_t SDK_CALL drvGetChannelLevel(uint32_t dev, uint16_t *words, uint16_t count);
DRV_EXPORT uint16_t SDK_CALL drvSetFilt(uint32_t dev, uint16_t ch1Filter, uint16_t ch2Filter,
                                        uint16_t triggerFilter);
/* Fills the two read values; a low 16 bits of 255 means "none". */
DRV_EXPORT uint16_t SDK_CALL drvGetReadParams(uint32_t dev, uint32_t *first, uint32_t *second);
/* Fills 10240 (code 0) or 32768 (code 1) entries of each buffer, possibly
 * outside 0..255. */
DRV_EXPORT uint16_t SDK_CALL drvReadData(uint32_t dev, uint16_t *ch1, uint16_t *ch2,
                                         AcquisitionSettings *acq, OffsetSettings *offsets,
                                         uint32_t captureWord, uint32_t first, uint32_t second);
DRV_EXPORT uint16_t SDK_CALL drvSetTriggerAndSampleRateAlt(uint32_t dev, uint16_t slope,
                                                           AcquisitionSettings *acq,
                                                           uint16_t triggerFilter, uint16_t zero1,
                                                           uint16_t zero2, uint16_t zero3,
                                                           uint16_t two);
DRV_EXPORT uint16_t SDK_CALL drvInitLevelRange(uint32_t dev);
/* 1 selects the alternative trigger-and-rate and force-trigger entries. */
DRV_EXPORT uint16_t SDK_CALL drvQueryVariant(uint32_t dev);
DRV_EXPORT uint16_t SDK_CALL drvForceTriggerAlt(uint32_t dev);

#ifdef __cplusplus
}
#endif

#endif
