/**
 * @file SDKVESKDLL_units.h
 * @brief The application kit: the instrument's codes as volts and seconds,
 * measures of a record, and the rule that turns an autoset result into settings.
 *
 * A small C library apart from the SDK (`SDKVESKDLL_units`, CMake target
 * `SDKVESKDLL::units`, pkg-config `sdkveskdll_units`). It calls neither the
 * SDK nor the instrument and depends on the C library only; it includes
 * SDKVESKDLL.h for the records. Every function is pure: any thread, any time.
 *
 * @par Codes and volts
 * A sample code lies 0..255 on the screen, 255 at the top; the screen's 8
 * divisions hold 32 codes each. A channel's 0 V lies at code 256 - position
 * (OffsetSettings::Ch1Position, Ch2Position), and a volt adds
 * 32 / (volts per division) codes. Codes 0 and 255 also stand for samples
 * below or above the screen: a record with entries there has clipped.
 *
 * @par Record kinds
 * - #SDU_RAW_RECORD: a channel's record as sdGetData() or sdGetScrollData()
 *   deliver it (10240 or 32768 entries by RecordLength).
 * - #SDU_EXPANDED_RECORD: what sdChannelDataBuffer() writes from it.
 * - #SDU_DISPLAY_RECORD: the 500 codes of sdGetDisplayData().
 *
 * @par Time bases above 24
 * sdDisplaySampling() gives them 1 s per division, but no capture has a
 * defined sample spacing there: the sample interval and entry times are NaN.
 *
 * Compiles as C99 and as C++.
 */
#ifndef SDKVESKDLL_UNITS_H
#define SDKVESKDLL_UNITS_H

#include "SDKVESKDLL.h"

#include <stdint.h>

/** Marks a function of the kit (exported from its own library). */
#if defined(_WIN32) && defined(SDU_BUILDING_LIBRARY)
#define SDU_EXPORT __declspec(dllexport)
#elif defined(_WIN32)
#define SDU_EXPORT
#else
#define SDU_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/** @name The screen
 * @{ */
#define SDU_CODES_PER_DIVISION 32   /**< sample codes per vertical division */
#define SDU_VERTICAL_DIVISIONS 8    /**< divisions up the screen: codes 0..255 */
#define SDU_HORIZONTAL_DIVISIONS 10 /**< divisions across the screen */
/** @} */

/** @name Record kinds (the `recordKind` arguments)
 * @{ */
#define SDU_RAW_RECORD 0      /**< as sdGetData() delivers it (10240 or 32768 entries) */
#define SDU_EXPANDED_RECORD 1 /**< what sdChannelDataBuffer() writes */
#define SDU_DISPLAY_RECORD 2  /**< sdGetDisplayData()'s 500 codes (250 min/max column pairs) */
/** @} */

/** @name Coupling codes (sdSetVoltageAndCoupling())
 * @{ */
#define SDU_COUPLING_AC 0     /**< the input's DC part is removed */
#define SDU_COUPLING_DC 1     /**< the input as it is */
#define SDU_COUPLING_GROUND 2 /**< a flat 0 V trace */
/** @} */

/**
 * Volts per division of a voltage-range code.
 * @param voltageCode 0..8: 10 mV, 20 mV, 50 mV, 100 mV, 200 mV, 500 mV, 1 V,
 *                    2 V, 5 V per division.
 * @return volts per division; NaN for a code above 8.
 */
SDU_EXPORT double SDK_CALL sduVoltsPerDivision(uint16_t voltageCode);

/**
 * The voltage a sample code stands for.
 * @param code        a sample code (0..255 on the screen; any value is converted).
 * @param voltageCode the channel's voltage-range code.
 * @param position    the channel's vertical position: 0 V at code 256 - position.
 * @return (code - (256 - position)) * volts per division / 32; NaN for a
 *         voltage code above 8.
 */
SDU_EXPORT double SDK_CALL sduCodeToVolts(uint16_t code, uint16_t voltageCode, uint16_t position);

/**
 * The sample code nearest a voltage, on the screen.
 * @param volts       the voltage.
 * @param voltageCode the channel's voltage-range code.
 * @param position    the channel's vertical position.
 * @return 256 - position + volts * 32 / (volts per division), rounded half
 *         away from zero and held to 0..255; 0 for a NaN voltage or a voltage
 *         code above 8.
 */
SDU_EXPORT uint16_t SDK_CALL sduVoltsToCode(double volts, uint16_t voltageCode, uint16_t position);

/**
 * The trigger level word (OffsetSettings::Ch1TriggerLevel, Ch2TriggerLevel)
 * for a level in volts: a level word L stands for sample code 255 - L.
 * @param volts       the level, relative to the channel's 0 V.
 * @param voltageCode the trigger channel's voltage-range code.
 * @param position    the trigger channel's vertical position.
 * @return 255 - sduVoltsToCode(volts, voltageCode, position).
 */
SDU_EXPORT uint16_t SDK_CALL sduTriggerLevel(double volts, uint16_t voltageCode, uint16_t position);

/**
 * Seconds per division of a time base, as sdDisplaySampling() stores it.
 * @param timeBase 0 (4 ns) .. 24 (0.4 s) in steps of 1, 2, 4 a decade except
 *                 400 ns, 1 us, 2 us, 4 us at 6..9 and 400 us at 15; above 24
 *                 the default row, 1 s.
 * @return seconds per division.
 */
SDU_EXPORT double SDK_CALL sduSecondsPerDivision(uint16_t timeBase);

/**
 * Number of entries a record of a kind holds.
 * @param acq        read only (TimeBase, RecordLength).
 * @param recordKind #SDU_RAW_RECORD: 10240 when RecordLength is 10, else 32768;
 *                   #SDU_EXPANDED_RECORD: 32768 at time bases 0..4, 10240 at
 *                   5..10, the raw length above; #SDU_DISPLAY_RECORD: 500.
 * @return the entries; 0 for a null `acq` or an unknown kind.
 */
SDU_EXPORT uint32_t SDK_CALL sduRecordEntries(const AcquisitionSettings *acq, uint16_t recordKind);

/**
 * Seconds between two successive entries of a record.
 *
 * The expanded record of time bases 0..10 and a 10K record above holds 1000
 * entries per division. A 32K record above time base 10 holds 2500 per
 * division at time bases 13, 16, 19, 22 and 2000 at the others: its samples
 * lie 2 or 2.5 times closer than the rate sdDisplaySampling() reports, which
 * is the 10K record's. A raw record at time bases 0..10 holds one sample per
 * expansion ratio of expanded entries (the dual-channel ratio when
 * ChannelMode is 2 and TriggerSource is not 2). The display record's 500
 * entries span the ten divisions (a min/max pair per 1/25 division).
 *
 * @param acq        read only (TriggerSource, ChannelMode, TimeBase, RecordLength).
 * @param recordKind one of the SDU_*_RECORD kinds.
 * @return seconds; NaN for a null `acq`, an unknown kind or a time base above 24.
 */
SDU_EXPORT double SDK_CALL sduSampleInterval(const AcquisitionSettings *acq, uint16_t recordKind);

/**
 * Index of the trigger sample in a record of a kind.
 *
 * Raw, time bases 0..10: floor(TriggerPosition * 102.4), at least 40, 10239
 * at TriggerPosition 100. Raw above: floor(TriggerPosition * 102.4) of a 10K
 * record, floor(TriggerPosition * 327.68) of a 32K record, at most the last
 * entry. Expanded, time bases 0..4: floor(TriggerPosition * 327.68), 32767 at
 * 100; 5..10: as the raw record; above: the raw record's. Display:
 * 5 * TriggerPosition (the first entry of its column pair). A
 * TriggerPosition above 100 counts as 100.
 *
 * @param acq        read only (TimeBase, TriggerPosition, RecordLength).
 * @param recordKind one of the SDU_*_RECORD kinds.
 * @return the index; 0 for a null `acq` or an unknown kind.
 */
SDU_EXPORT uint32_t SDK_CALL sduTriggerIndex(const AcquisitionSettings *acq, uint16_t recordKind);

/**
 * Time of an entry relative to the trigger sample: negative before it.
 * Both entries of a display column pair get the time of the column's start.
 * @param acq        read only, as sduSampleInterval() and sduTriggerIndex().
 * @param recordKind one of the SDU_*_RECORD kinds.
 * @param index      the entry's index.
 * @return (index - sduTriggerIndex()) * sduSampleInterval() seconds; NaN as
 *         sduSampleInterval() gives it.
 */
SDU_EXPORT double SDK_CALL sduEntryTime(const AcquisitionSettings *acq, uint16_t recordKind,
                                        uint32_t index);

/**
 * The entries of an expanded record that the screen's ten divisions show:
 * the window sdGetDisplayData() decimates. 10000 entries for a 10K record and
 * at time bases 0..10, starting at floor(TriggerPosition * 102.4) - 100 *
 * TriggerPosition; for a 32K record above time base 10, 25000 entries from
 * floor(TriggerPosition * 327.68) - 250 * TriggerPosition at time bases 13,
 * 16, 19, 22 and 20000 from floor(TriggerPosition * 327.68) - 200 *
 * TriggerPosition at the others.
 * @param acq   read only (TimeBase, TriggerPosition, RecordLength).
 * @param first out: index of the first entry shown.
 * @param count out: number of entries shown.
 * @return 1, or 0 on a null pointer (nothing written).
 */
SDU_EXPORT uint16_t SDK_CALL sduScreenWindow(const AcquisitionSettings *acq, uint32_t *first,
                                             uint32_t *count);

/**
 * THE rule for applying an sdAutoset() result. sdAutoset() leaves in
 * Ch1TimeBase and Ch2TimeBase a time-base *setting* per channel; its trials
 * of a setting run one time base slower, at setting + 1. The time base to
 * apply is therefore the trigger channel's setting + 1, at most 19; the other
 * channel's when the trigger channel showed no signal (its Enabled field
 * came back 0); 13 (100 us/div) when neither did. Apply the voltage codes
 * Ch1Voltage and Ch2Voltage as they are, and the offsets sdAutoset() wrote.
 * @param result        the record sdAutoset() filled.
 * @param triggerSource the trigger source the application will use: 1 picks
 *                      channel 2, any other value channel 1.
 * @return the TimeBase to apply, 1..19; 13 for a null `result`.
 */
SDU_EXPORT uint16_t SDK_CALL sduAutosetTimeBase(const AutosetSettings *result,
                                                uint16_t triggerSource);

/**
 * How many polls in a row auto sweep lets find no record before sdGetData()
 * forces a trigger (on that poll and every further one until a read): 5 for
 * a 10K record and 10 for a 32K record below time base 19, and at 19..24
 * 10/20, 20/30, 40/50, 80/80, 120/150, 150/250.
 *
 * A record read after at most this many empty polls was triggered by the
 * signal. One read later may have been forced: the trigger level was not
 * crossed in time (or the capture took longer than the polls). Polls that
 * find a capture still recording do not count toward the limit, so a count
 * of the application's own polls overestimates; normal and single sweep
 * never force a trigger.
 * @param acq read only (TimeBase, RecordLength).
 * @return the limit; 0 for a null `acq`.
 */
SDU_EXPORT uint16_t SDK_CALL sduAutoSweepLimit(const AcquisitionSettings *acq);

/** What sduMeasure() finds in a record. */
typedef struct SduMeasures {
    double Frequency;     /**< Hz; 0 without two rising crossings (less than a whole period) */
    double Period;        /**< seconds; 0 likewise */
    double PeakToPeak;    /**< volts, the span of the codes: Maximum - Minimum */
    double Mean;          /**< volts */
    double Rms;           /**< volts, of the signal as it is (not AC-coupled) */
    double Minimum;       /**< volts */
    double Maximum;       /**< volts */
    uint16_t ClippedLow;  /**< 1 when an entry sits at code 0 (the signal may go lower) */
    uint16_t ClippedHigh; /**< 1 when an entry sits at code 255 (or above) */
} SduMeasures;

/**
 * Measures a record of codes.
 *
 * Codes 256..32767 (the sin(x)/x expansion's overshoot) count as 255 and
 * 32768..65535 (its overshoot below 0, wrapped) as 0. The period is the mean
 * distance between successive rising crossings of the middle of the record's
 * span, with a hysteresis of a tenth of the span either side; a span below 8
 * codes (a flat record: noise) gives no period.
 *
 * @param record      in: `count` codes; measure the entries the screen shows
 *                    (sduScreenWindow()) for what the screen shows.
 * @param count       entries.
 * @param interval    seconds between two entries (sduSampleInterval()); a
 *                    value not above 0 gives Frequency and Period 0.
 * @param voltageCode the channel's voltage-range code (above 8: volts are NaN).
 * @param position    the channel's vertical position.
 * @param out         out: the measures.
 * @return 1 when done; 0 for a null pointer or `count` 0, `out` untouched.
 */
SDU_EXPORT uint16_t SDK_CALL sduMeasure(const uint16_t *record, uint32_t count, double interval,
                                        uint16_t voltageCode, uint16_t position, SduMeasures *out);

/**
 * Whether software trigger alignment (sdSoftFindTriggerPoint() and
 * sdSoftFindTriggerPointCopy()) can run on the expanded records of these
 * settings: it searches and cuts a 32768-entry record, which
 * sdChannelDataBuffer() writes at time bases 0..4 (whatever RecordLength
 * says) and, as a copy of the raw record, at time bases 11 and above with a
 * 32K record (RecordLength other than 10). Time bases 5..10 expand into 10240
 * entries, and a 10K record above them holds 10240: neither allows it.
 * @param acq read only (TimeBase, RecordLength).
 * @return 1 when it can run; 0 when not, and for a null `acq`.
 */
SDU_EXPORT uint16_t SDK_CALL sduSoftTriggerAvailable(const AcquisitionSettings *acq);

/** @name Flags of SduWaveformMeasures::Flags
 * A measure is NaN exactly when one of the flags its field names is set:
 * every field in volts with #SDU_MEASURE_NO_VOLTS, every field in seconds or
 * hertz with #SDU_MEASURE_NO_TIME, and each field with those it lists.
 * #SDU_MEASURE_FLAT and #SDU_MEASURE_IRREGULAR come with every timing flag
 * (#SDU_MEASURE_NO_PERIOD, _NO_RISE, _NO_FALL, _NO_POSITIVE_PULSE,
 * _NO_NEGATIVE_PULSE).
 * @{ */
#define SDU_MEASURE_CLIPPED_LOW 0x0001u  /**< an entry at code 0 (or below): it may go lower */
#define SDU_MEASURE_CLIPPED_HIGH 0x0002u /**< an entry at code 255 (or above): it may go higher */
#define SDU_MEASURE_NO_VOLTS 0x0004u     /**< voltage code above 8: no volts */
#define SDU_MEASURE_NO_TIME 0x0008u      /**< interval not a finite positive number: no times */
#define SDU_MEASURE_FLAT 0x0010u         /**< span below 8 codes: no edges, no overshoot */
#define SDU_MEASURE_IRREGULAR 0x0020u    /**< edges without a steady period (noise) */
#define SDU_MEASURE_NO_PERIOD 0x0040u    /**< less than one whole period */
#define SDU_MEASURE_NO_RISE 0x0080u      /**< no rising edge from 10 % to 90 % */
#define SDU_MEASURE_NO_FALL 0x0100u      /**< no falling edge from 90 % to 10 % */
#define SDU_MEASURE_NO_POSITIVE_PULSE 0x0200u /**< no rising edge followed by a falling one */
#define SDU_MEASURE_NO_NEGATIVE_PULSE 0x0400u /**< no falling edge followed by a rising one */
/** @} */

/**
 * What sduMeasureWaveform() finds in a record: the measures a scope shows.
 *
 * The record carries its own size: set Size to sizeof(SduWaveformMeasures)
 * before the call. Fields are only ever added at the end, so a program built
 * against an older, smaller record keeps working with a newer kit, which
 * writes only the fields that fit in Size; a newer program on an older kit
 * gets the fields that kit knows and finds the others as it left them
 * (preset them to NaN to tell). Layout: two 32-bit words, 19 doubles, two
 * 32-bit words, 168 bytes on every platform this kit is built for.
 *
 * Levels are taken from the codes as held (0..255: codes 256..32767 count as
 * 255 and 32768..65535 as 0, as in sduMeasure()) and converted like
 * sduCodeToVolts(). Top and Base are the levels the signal rests at: the most
 * frequent code above and below the middle of the span, when that code holds
 * at least twice the share an even spread would give; otherwise (a sine, a
 * triangle) the Maximum and the Minimum.
 *
 * Edges are the crossings of the middle level (Top + Base) / 2, interpolated
 * between entries (a level equal to a code is crossed in the middle of the
 * entries holding that code, as rounded samples of a slow edge hold it), that
 * go on to leave a band of a tenth of the span either side of it; a crossing at entry 0 or in the
 * last entries counts when the signal leaves the band within the record. A period is the distance
 * from an edge to the next one of the same direction; Period averages every period of both
 * directions, so that a record with exactly two periods in it reads them. When those periods differ
 * by more than a tenth of their mean plus two entries, the record has no steady period (noise, or a
 * signal with crossings of its own): #SDU_MEASURE_IRREGULAR.
 */
typedef struct SduWaveformMeasures {
    uint32_t Size;     /**< in: sizeof the caller's record (at least 8) */
    uint32_t Flags;    /**< out: SDU_MEASURE_* bits */
    double Frequency;  /**< Hz, 1 / Period; NaN with NO_PERIOD */
    double Period;     /**< seconds; NaN with NO_PERIOD */
    double PeakToPeak; /**< volts, Maximum - Minimum */
    double Amplitude;  /**< volts, Top - Base */
    double Top;        /**< volts, the high level (see above) */
    double Base;       /**< volts, the low level */
    double Maximum;    /**< volts, the highest code */
    double Minimum;    /**< volts, the lowest code */
    double Mean;       /**< volts, over every entry */
    double CycleMean;  /**< volts, over the whole periods (Periods of them); NaN with NO_PERIOD */
    double Rms;        /**< volts, over every entry, of the signal as it is (DC included) */
    double CycleRms;   /**< volts, over the whole periods; NaN with NO_PERIOD */
    double DutyCycle;  /**< percent, PositiveWidth / Period; NaN with NO_PERIOD or
                            NO_POSITIVE_PULSE */
    double PositiveWidth; /**< seconds from a rising edge to the next falling one, averaged;
                               NaN with NO_POSITIVE_PULSE */
    double NegativeWidth; /**< seconds from a falling edge to the next rising one;
                               NaN with NO_NEGATIVE_PULSE */
    double RiseTime;      /**< seconds from Base + 10 % to Base + 90 % of the Amplitude on a rising
                               edge (the last 10 % crossing before the first 90 % one),
                               interpolated between entries, averaged over the edges; NaN with
                               NO_RISE */
    double FallTime;      /**< seconds from 90 % down to 10 %; NaN with NO_FALL */
    double Overshoot;     /**< percent of the Amplitude by which the Maximum exceeds the Top;
                               NaN with FLAT */
    double Undershoot;    /**< percent of the Amplitude by which the Minimum lies below the Base;
                               NaN with FLAT */
    uint32_t Periods;     /**< whole periods CycleMean and CycleRms span (those of the
                               direction with more edges); 0 with NO_PERIOD */
    uint32_t Edges;       /**< rising and falling edges found */
} SduWaveformMeasures;

/**
 * Measures a record of codes as a scope does: levels, amplitude, timing,
 * pulse widths, edges and overshoot, with flags for what the record cannot
 * give (see SduWaveformMeasures). Two passes over the record, nothing
 * allocated; any thread.
 *
 * Each level measure is of the record as held: with #SDU_MEASURE_CLIPPED_HIGH
 * the Maximum, the Top (when it is the clipped code), the Amplitude, the
 * PeakToPeak, the means and the RMS are bounds of the signal's, not its
 * values (likewise below with _CLIPPED_LOW). A span below 8 codes (a quarter
 * division) has no edges: #SDU_MEASURE_FLAT.
 *
 * @param record      in: `count` codes; for what the screen shows, the
 *                    entries of sduScreenWindow() of the expanded record.
 * @param count       entries.
 * @param interval    seconds between two entries (sduSampleInterval()); a
 *                    value that is not a positive number gives
 *                    #SDU_MEASURE_NO_TIME.
 * @param voltageCode the channel's voltage-range code (above 8:
 *                    #SDU_MEASURE_NO_VOLTS).
 * @param position    the channel's vertical position.
 * @param out         in: Size; out: the fields that fit in Size.
 * @return 1 when done; 0 for a null pointer, `count` 0 or a Size below 8,
 *         with nothing written.
 */
SDU_EXPORT uint16_t SDK_CALL sduMeasureWaveform(const uint16_t *record, uint32_t count,
                                                double interval, uint16_t voltageCode,
                                                uint16_t position, SduWaveformMeasures *out);

#ifdef __cplusplus
}
#endif

#endif /* SDKVESKDLL_UNITS_H */
