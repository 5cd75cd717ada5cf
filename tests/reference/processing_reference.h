// Plain implementations of the waveform processing routines, written the way
// their rules read (work area, one division per entry, per-index loops), for
// the fast paths to match output for output.
#pragma once

#include "SDKVESKDLL.h"

#include <vector>

namespace reference {

// The reference's own sin(x)/x table and the ratio it was built for.
struct SincTable {
    std::vector<double> coefficients = std::vector<double>(21 * 5000, 0.0); // [t + 10][u]
    double ratio = 0.0;
    int builds = 0; // how many times a ratio change rebuilt it
};

// The sin(x)/x coefficients for a ratio: columns 1 .. while u < ratio of all
// 21 rows, coefficients[(t + 10) * 5000 + u].
void buildSincTable(double *coefficients, double ratio);

// sdChannelDataBuffer above time base 10: entry by entry.
void copyRecord(uint16_t *expanded, const uint16_t *raw, int entries);

// InterpolateRecord without the sleep: writes expanded[0..N-1].
void interpolateRecord(uint16_t mode, double ratio, uint16_t *expanded, const uint16_t *raw,
                       const AcquisitionSettings &acq, SincTable &table);

// DecimateRecord: writes display[0..499].
void decimateRecord(uint16_t timeBase, uint16_t triggerPosition, uint16_t *display,
                    const uint16_t *record, uint16_t recordLength);

// sdSoftFindTriggerPoint and sdSoftFindTriggerPointCopy.
uint16_t softFindTriggerPoint(uint16_t percent, uint16_t level, uint16_t slope, uint16_t *record);
void softFindTriggerPointCopy(uint16_t percent, uint16_t triggerIndex, uint16_t *record);

} // namespace reference
