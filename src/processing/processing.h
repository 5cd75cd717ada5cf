// Waveform processing: the routines the exports and autoset share. None of
// them sees the driver.
#pragma once

#include "SDKVESKDLL.h"

namespace sdk::processing {

// Expands raw[0..10239] by ratio into expanded[0..N-1] (N = 32768 at time
// bases 0..4, 10240 at 5..10) with the step (mode 0), linear (2) or sin(x)/x
// (any other) kernel, aligned on the trigger sample. Sleeps 50 ms first at
// time bases 0..7. raw and expanded may be the same buffer. Returns 1.
uint16_t InterpolateRecord(uint16_t interpolationMode, double ratio, uint16_t *expanded,
                           const uint16_t *raw, const AcquisitionSettings *acq);

// Reduces a record to 250 (min, max) column pairs; writes display[0..499].
// Returns 1.
uint16_t DecimateRecord(uint16_t timeBase, uint16_t triggerPosition, uint16_t *display,
                        const uint16_t *record, uint16_t recordLength);

// The sin(x)/x coefficient table kept between calls: 21 rows (tap t + 10) of
// 5000 columns. Exposed so tests can see when it is rebuilt.
constexpr int kSincHalfWidth = 10;
constexpr int kSincTaps = 2 * kSincHalfWidth + 1;
constexpr int kSincColumns = 5000;
double (*sincCoefficients())[kSincColumns];
double sincRatio();

} // namespace sdk::processing
