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

#ifdef __cplusplus
}
#endif

#endif /* SDKVESKDLL_UNITS_H */
