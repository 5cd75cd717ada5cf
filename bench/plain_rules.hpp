// Plain versions, written as the rules read, of the paths tests/reference
// has no routine for: the clamp of a read, the copy at the slow time bases and
// the coefficient table. Together with tests/reference they are the table's
// "reference" column.
#pragma once

#include <cstdint>

namespace bench::plain {

// ReadAndClamp after the driver's read: entries 1..N-1 of each channel,
// channel 1's entry i then channel 2's, clamped as signed 16-bit to 0..255;
// then entry 1 into entry 0.
void clampRead(uint16_t *ch1, uint16_t *ch2, int entries);

// sdChannelDataBuffer above time base 10: entry by entry.
void copyRecord(uint16_t *expanded, const uint16_t *raw, int entries);

// The sin(x)/x table for ratio R: columns 1 .. while u < R, 21 rows.
void buildSincTable(double (*table)[5000], double ratio);

} // namespace bench::plain
