// The library's side of the driver contract (DSOVESKUSB_driver.h): how a
// record's length reaches the driver and how a read value is taken.
#pragma once

#include "DSOVESKUSB_driver.h"

#ifdef __cplusplus
namespace sdk::driver {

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
