// Waveform processing: the routines the exports and autoset share. None of
// them sees the driver.
//
// Choices made where the callers' contract leaves the outcome open:
// - A TriggerPosition above 100 is taken as 100 by InterpolateRecord and
//   DecimateRecord, so no index leaves the raw record, the expanded record or
//   the display window.
// - Expanded entries whose work index lies outside the work area (before 0 or
//   from 50000 on) are 0, like the work entries no kernel writes.
// - A 32K record at a time base without a column width of its own: time bases
//   0..10 (an expanded record whose first 10240 entries line up with a 10K
//   record) take the 10K geometry; 11, 12 and above 24 take the 80-entry row.
// - sdSoftFindTriggerPointCopy: window entries whose source would lie before
//   record entry 0 or past entry 32767 (a TriggerIndex below P, or too near or
//   beyond the end) are 0, which the trace draws as nothing.
// - No routine takes memory from the heap, so none can fail for want of it.
//   InterpolateRecord never builds the 50000-entry work area (200 KB of
//   int32 on the stack): its kernels write the expanded record directly and
//   it keeps a 20 KB stack copy of the raw record only when the two buffers
//   overlap. The soft trigger moves its window within the record; decimation
//   scans the record in place. All fit Windows' 1 MB default thread stack
//   many times over.
#pragma once

#include "SDKVESKDLL.h"
#include "platform/cpu_features.h"

namespace sdk::processing {

// The routines below dispatch through the CPU probe of the platform layer.
using platform::VectorUnit;
using platform::vectorUnitAvailable;
using platform::widestVectorUnit;

constexpr int kRawLength = SDK_RECORD_10K;
constexpr int kLongRecord = SDK_RECORD_32K;

// The work area the expanded samples are laid out in before the copy-out:
// 50000 entries, of which the kernels reach at most ~36100 at the ratios
// sdChannelDataBuffer uses. Only its extent is modelled; no array of this size
// is ever made.
constexpr int kWorkLength = 50000;

// Expands raw[0..10239] by ratio into expanded[0..N-1] (N = 32768 at time
// bases 0..4, 10240 at 5..10) with the step (mode 0), linear (2) or sin(x)/x
// (any other) kernel, aligned on the trigger sample; entry 0 repeats entry 1.
// Sleeps 50 ms first at time bases 0..7 (sdk::platform::sleepMs). raw and
// expanded may be the same buffer. The ratio lies in (0, 5000]; raw indices
// are clamped to the record, so no ratio or settings value reads outside it.
// Uses and may rebuild the sin(x)/x table: one thread at a time. Returns 1.
uint16_t InterpolateRecord(uint16_t interpolationMode, double ratio, uint16_t *expanded,
                           const uint16_t *raw, const AcquisitionSettings *acq);

// The same on a chosen vector unit (tests, benchmarks); the unit must be one
// the CPU runs (vectorUnitAvailable). The result is the same on every unit.
uint16_t InterpolateRecord(uint16_t interpolationMode, double ratio, uint16_t *expanded,
                           const uint16_t *raw, const AcquisitionSettings *acq, VectorUnit unit);

// Reduces a record to 250 (min, max) column pairs, each pair in the order its
// codes first occur (unsigned compares); writes display[0..499]. Reads the
// window of the geometry above, never past entry 10239 (RecordLength 10) or
// 32767. Returns 1.
uint16_t DecimateRecord(uint16_t timeBase, uint16_t triggerPosition, uint16_t *display,
                        const uint16_t *record, uint16_t recordLength);

// The same on a chosen vector unit that the CPU runs (tests, benchmarks).
uint16_t DecimateRecord(uint16_t timeBase, uint16_t triggerPosition, uint16_t *display,
                        const uint16_t *record, uint16_t recordLength, VectorUnit unit);

// sdSoftFindTriggerPoint on a chosen vector unit that the CPU runs (tests,
// benchmarks): the search, the window and the result are the export's.
uint16_t SoftFindTriggerPoint(uint16_t percent, uint16_t level, uint16_t slope, uint16_t *record,
                              VectorUnit unit);

// The sin(x)/x coefficient table kept between calls: 21 rows (tap t + 10) of
// 5000 columns (column u for the u-th entry after a raw sample), and the ratio
// it was last built for. Exposed so tests can see when it is rebuilt.
constexpr int kSincHalfWidth = 10;
constexpr int kSincTaps = 2 * kSincHalfWidth + 1;
constexpr int kSincColumns = 5000;
double (*sincCoefficients())[kSincColumns];
double sincRatio();

} // namespace sdk::processing
