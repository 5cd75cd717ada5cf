// Acquisition: what the poll cycle, roll mode and autoset share.
#pragma once

#include "SDKVESKDLL.h"

namespace sdk::acquisition {

// Reads both channels through the driver (record-length code in RecordLength
// for the call), then clamps entries 1..N-1 of each, taken as signed 16-bit,
// to 0..255 and copies entry 1 into entry 0; N = 10240 or 32768 by the
// application's RecordLength. The clamp runs whatever the driver returned.
// Returns the driver's result.
uint16_t ReadAndClamp(uint32_t dev, uint16_t *ch1, uint16_t *ch2, AcquisitionSettings *acq,
                      OffsetSettings *offsets, uint32_t captureWord, uint32_t firstReadValue,
                      uint32_t secondReadValue);

// Shifts a 501-entry roll record down by one and appends the new code (or the
// channel's ground code 256 - position when its flag is set). Returns 1.
uint16_t ShiftRollRecord(uint16_t *roll, const OffsetSettings *offsets, uint8_t ch1InGND,
                         uint8_t ch2InGND, uint16_t code, uint16_t channel);

// The poll cycle's module words, for tests and fuzzers (read only).
struct PollState {
    uint16_t alternatePhase;
    uint16_t autoPollCount;
};
PollState pollState();

} // namespace sdk::acquisition
