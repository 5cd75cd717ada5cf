// The instrument's driver library, DSOVESKUSB: the entries the SDK calls.
//
// On Windows every entry is __stdcall and bound by ordinal only, through the
// import library made from DSOVESKUSB.def. Natively the entries are resolved by
// name from libDSOVESKUSB.so by the dynamic linker, so any conforming driver
// (the simulated instrument, a test fake) can stand in.
//
// Every entry returns a 16-bit result. AcquisitionSettings reaches the driver
// with the record-length code (0 = 10K, 1 = 32K) in RecordLength.
#pragma once

#include "SDKVESKDLL.h"

#if defined(_WIN32)
#define DRV_EXPORT
#else
#define DRV_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

DRV_EXPORT uint16_t SDK_CALL drvForceTrigger(uint32_t dev);
// Result 0: no trigger yet; 1: busy, nothing to do; any other: record ready.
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
// Fills count words: count / 2 pairs of (high part, low part). Result 0: failure.
DRV_EXPORT uint16_t SDK_CALL drvGetChannelLevel(uint32_t dev, uint16_t *words, uint16_t count);
DRV_EXPORT uint16_t SDK_CALL drvSetFilt(uint32_t dev, uint16_t ch1Filter, uint16_t ch2Filter,
                                        uint16_t triggerFilter);
// Fills the two read values; a low 16 bits of 255 means "none".
DRV_EXPORT uint16_t SDK_CALL drvGetReadParams(uint32_t dev, uint32_t *first, uint32_t *second);
// Fills 10240 (code 0) or 32768 (code 1) entries of each buffer, possibly
// outside 0..255.
DRV_EXPORT uint16_t SDK_CALL drvReadData(uint32_t dev, uint16_t *ch1, uint16_t *ch2,
                                         AcquisitionSettings *acq, OffsetSettings *offsets,
                                         uint32_t captureWord, uint32_t first, uint32_t second);
DRV_EXPORT uint16_t SDK_CALL drvSetTriggerAndSampleRateAlt(uint32_t dev, uint16_t slope,
                                                           AcquisitionSettings *acq,
                                                           uint16_t triggerFilter, uint16_t zero1,
                                                           uint16_t zero2, uint16_t zero3,
                                                           uint16_t two);
DRV_EXPORT uint16_t SDK_CALL drvInitLevelRange(uint32_t dev);
// 1 selects the alternative trigger-and-rate and force-trigger entries.
DRV_EXPORT uint16_t SDK_CALL drvQueryVariant(uint32_t dev);
DRV_EXPORT uint16_t SDK_CALL drvForceTriggerAlt(uint32_t dev);

#ifdef __cplusplus
}

namespace sdk::driver {

// Ordinals of the driver's entries; the import definition and every driver of
// our own (fake, simulator) export them under these numbers.
enum Ordinal : uint16_t {
    ForceTrigger = 1,
    GetCaptureState = 2,
    SetTriggerAndSampleRate = 3,
    SetVoltageAndCoupling = 4,
    SetOffset = 5,
    CaptureStart = 6,
    TriggerEnabled = 7,
    SearchDevice = 8,
    GetChannelLevel = 9,
    SetFilt = 13,
    GetReadParams = 14,
    ReadData = 16,
    SetTriggerAndSampleRateAlt = 22,
    InitLevelRange = 23,
    QueryVariant = 25,
    ForceTriggerAlt = 102,
};

// The record-length code the driver knows: 0 for the 10K record, 1 otherwise.
constexpr uint16_t recordLengthCode(uint16_t recordLength) { return recordLength == 10 ? 0 : 1; }

// Entries a read fills per channel for the application's RecordLength.
constexpr uint32_t recordEntries(uint16_t recordLength) {
    return recordLength == 10 ? SDK_RECORD_10K : SDK_RECORD_32K;
}

// A read value whose low 16 bits are 255 means "none" and reaches the read as 0.
constexpr uint32_t readValueOrZero(uint32_t value) { return (value & 0xFFFFu) == 255 ? 0 : value; }

// Holds the driver's record-length code in RecordLength for its lifetime and
// puts the application's value back when it ends.
class RecordLengthCodeScope {
  public:
    explicit RecordLengthCodeScope(AcquisitionSettings *acq)
        : acq_(acq), saved_(acq->RecordLength) {
        acq_->RecordLength = recordLengthCode(saved_);
    }
    ~RecordLengthCodeScope() { acq_->RecordLength = saved_; }
    RecordLengthCodeScope(const RecordLengthCodeScope &) = delete;
    RecordLengthCodeScope &operator=(const RecordLengthCodeScope &) = delete;
    uint16_t saved() const { return saved_; }

  private:
    AcquisitionSettings *acq_;
    uint16_t saved_;
};

} // namespace sdk::driver
#endif
