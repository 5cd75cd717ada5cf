/* The instrument's codes and time bases as volts and seconds. */
#include "SDKVESKDLL_units.h"
#include "instrument/instrument_tables.h"

#include <math.h>

#define LAST_LONG_EXPANSION 4 /* sdChannelDataBuffer expands into 32768 entries up to here */
#define ENTRIES_PER_DIVISION 1000.0
#define DISPLAY_ENTRIES 500
#define NO_DUAL_SOURCE 2
#define BOTH_CHANNELS 2

static const int kLastExpandedTimeBase = kExpandedTimeBases - 1;

double SDK_CALL sduVoltsPerDivision(uint16_t voltageCode) {
    return voltageCode < kVoltageCodes ? kVoltsPerDivision[voltageCode] : NAN;
}

double SDK_CALL sduCodeToVolts(uint16_t code, uint16_t voltageCode, uint16_t position) {
    const double zero = 256.0 - position;
    return ((double)code - zero) * sduVoltsPerDivision(voltageCode) / SDU_CODES_PER_DIVISION;
}

uint16_t SDK_CALL sduVoltsToCode(double volts, uint16_t voltageCode, uint16_t position) {
    const double code =
        round(256.0 - position + volts * SDU_CODES_PER_DIVISION / sduVoltsPerDivision(voltageCode));
    if (!(code > 0)) return 0; /* NaN too */
    return code > 255 ? 255 : (uint16_t)code;
}

uint16_t SDK_CALL sduTriggerLevel(double volts, uint16_t voltageCode, uint16_t position) {
    return (uint16_t)(255 - sduVoltsToCode(volts, voltageCode, position));
}

double SDK_CALL sduSecondsPerDivision(uint16_t timeBase) {
    const TimeBaseRow *row = timeBase < kTimeBases ? &kTimeBaseRows[timeBase] : &kDefaultTimeBase;
    return row->secondsPerDivision;
}

static uint32_t rawEntries(const AcquisitionSettings *acq) {
    return acq->RecordLength == 10 ? SDK_RECORD_10K : SDK_RECORD_32K;
}

static unsigned triggerPercent(const AcquisitionSettings *acq) {
    return acq->TriggerPosition > 100 ? 100 : acq->TriggerPosition;
}

uint32_t SDK_CALL sduRecordEntries(const AcquisitionSettings *acq, uint16_t recordKind) {
    if (!acq) return 0;
    switch (recordKind) {
    case SDU_RAW_RECORD:
        return rawEntries(acq);
    case SDU_EXPANDED_RECORD:
        if (acq->TimeBase <= LAST_LONG_EXPANSION) return SDK_RECORD_32K;
        return acq->TimeBase <= kLastExpandedTimeBase ? SDK_RECORD_10K : rawEntries(acq);
    case SDU_DISPLAY_RECORD:
        return DISPLAY_ENTRIES;
    default:
        return 0;
    }
}

uint16_t SDK_CALL sduSoftTriggerAvailable(const AcquisitionSettings *acq) {
    return acq && sduRecordEntries(acq, SDU_EXPANDED_RECORD) == SDK_RECORD_32K;
}

/* Entries per division of a 32K record above time base 10. */
static double longRecordEntriesPerDivision(uint16_t timeBase) {
    const int wide = timeBase == 13 || timeBase == 16 || timeBase == 19 || timeBase == 22;
    return wide ? 2500 : 2000;
}

double SDK_CALL sduSampleInterval(const AcquisitionSettings *acq, uint16_t recordKind) {
    if (!acq || acq->TimeBase >= kTimeBases || recordKind > SDU_DISPLAY_RECORD) return NAN;
    const double division = kTimeBaseRows[acq->TimeBase].secondsPerDivision;
    if (recordKind == SDU_DISPLAY_RECORD)
        return division * SDU_HORIZONTAL_DIVISIONS / DISPLAY_ENTRIES;
    if (acq->TimeBase <= kLastExpandedTimeBase) {
        if (recordKind == SDU_EXPANDED_RECORD) return division / ENTRIES_PER_DIVISION;
        const int dual = acq->ChannelMode == BOTH_CHANNELS && acq->TriggerSource != NO_DUAL_SOURCE;
        const ExpansionRatio *ratio = &kExpansionRatios[acq->TimeBase];
        return division * (dual ? ratio->dual : ratio->single) / ENTRIES_PER_DIVISION;
    }
    if (acq->RecordLength == 10) return division / ENTRIES_PER_DIVISION;
    return division / longRecordEntriesPerDivision(acq->TimeBase);
}

/* The raw index sdChannelDataBuffer aligns on at time bases 0..10. */
static uint32_t expansionTriggerIndex(unsigned percent) {
    const uint32_t index = percent == 100 ? SDK_RECORD_10K - 1 : (uint32_t)(percent * 102.4);
    return index < 40 ? 40 : index;
}

static uint32_t rawTriggerIndex(const AcquisitionSettings *acq, unsigned percent) {
    if (acq->TimeBase <= kLastExpandedTimeBase) return expansionTriggerIndex(percent);
    const uint32_t entries = rawEntries(acq);
    const uint32_t index = (uint32_t)(percent * (entries == SDK_RECORD_10K ? 102.4 : 327.68));
    return index < entries ? index : entries - 1;
}

uint32_t SDK_CALL sduTriggerIndex(const AcquisitionSettings *acq, uint16_t recordKind) {
    if (!acq) return 0;
    const unsigned percent = triggerPercent(acq);
    switch (recordKind) {
    case SDU_RAW_RECORD:
        return rawTriggerIndex(acq, percent);
    case SDU_EXPANDED_RECORD:
        if (acq->TimeBase <= LAST_LONG_EXPANSION)
            return percent == 100 ? SDK_RECORD_32K - 1 : (uint32_t)(percent * 327.68);
        return rawTriggerIndex(acq, percent);
    case SDU_DISPLAY_RECORD:
        return 5 * percent;
    default:
        return 0;
    }
}

double SDK_CALL sduEntryTime(const AcquisitionSettings *acq, uint16_t recordKind, uint32_t index) {
    const double interval = sduSampleInterval(acq, recordKind);
    if (isnan(interval)) return interval;
    if (recordKind == SDU_DISPLAY_RECORD) index -= index % 2;
    return ((double)index - (double)sduTriggerIndex(acq, recordKind)) * interval;
}

uint16_t SDK_CALL sduScreenWindow(const AcquisitionSettings *acq, uint32_t *first,
                                  uint32_t *count) {
    if (!acq || !first || !count) return 0;
    const unsigned percent = triggerPercent(acq);
    if (acq->RecordLength == 10 || acq->TimeBase <= kLastExpandedTimeBase) {
        *first = (uint32_t)(percent * 102.4) - 100 * percent;
        *count = 10000;
        return 1;
    }
    const unsigned perPercent = longRecordEntriesPerDivision(acq->TimeBase) == 2500 ? 250 : 200;
    *first = (uint32_t)(percent * 327.68) - perPercent * percent;
    *count = 100 * perPercent;
    return 1;
}

uint16_t SDK_CALL sduAutosetTimeBase(const AutosetSettings *result, uint16_t triggerSource) {
    enum { FALLBACK = 13, SLOWEST = 19 };
    if (!result) return FALLBACK;
    const uint16_t setting[2] = {result->Ch1TimeBase, result->Ch2TimeBase};
    const int signal[2] = {result->Ch1Enabled != 0, result->Ch2Enabled != 0};
    const int k = triggerSource == 1 ? 1 : 0;
    const int chosen = signal[k] ? k : (signal[1 - k] ? 1 - k : -1);
    if (chosen < 0) return FALLBACK;
    return setting[chosen] >= SLOWEST ? SLOWEST : (uint16_t)(setting[chosen] + 1);
}

uint16_t SDK_CALL sduAutoSweepLimit(const AcquisitionSettings *acq) {
    /* Time bases 19..24: {10K, 32K} */
    static const uint16_t kSlowLimits[6][2] = {{10, 20}, {20, 30},   {40, 50},
                                               {80, 80}, {120, 150}, {150, 250}};
    if (!acq) return 0;
    const int longRecord = acq->RecordLength != 10;
    if (acq->TimeBase < 19 || acq->TimeBase > 24) return longRecord ? 10 : 5;
    return kSlowLimits[acq->TimeBase - 19][longRecord];
}
