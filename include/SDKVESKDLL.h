/*
 * SDKVESKDLL: the oscilloscope SDK for a two-channel USB storage oscilloscope.
 *
 * One flat C interface: the records that cross the boundary and the 23 exports.
 * On 32-bit Windows the exports are __stdcall with undecorated names; every
 * integer argument takes one 4-byte stack slot, a 16-bit code is read from the
 * low 16 bits of its slot and a one-byte flag from the low 8 bits. Natively the
 * same names, records and argument lists use the platform's calling convention.
 *
 * Ownership: the application owns every record and buffer and passes them on
 * each call; the library keeps no pointer beyond the call.
 *
 * Threads: the library starts no threads and takes no locks. Its module state
 * (the poll cycle's alternate phase and auto-poll count, the interpolation's
 * coefficient table) is shared by all callers, so the poll cycle
 * (sdGetData, sdGetScrollData) runs on one thread at a time, and
 * sdChannelDataBuffer and sdAutoset never run on two threads at once. A record
 * belongs to the call that holds it: some calls write into it.
 *
 * Compiles as C99 and as C++.
 */
#ifndef SDKVESKDLL_H
#define SDKVESKDLL_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#include <windows.h>
#endif

#define SDKVESKDLL_VERSION_MAJOR 1
#define SDKVESKDLL_VERSION_MINOR 0
#define SDKVESKDLL_VERSION_PATCH 0
#define SDKVESKDLL_VERSION_STRING "1.0.0"

/* Calling convention of every export. */
#if defined(_WIN32) && !defined(_WIN64)
#define SDK_CALL __stdcall
#else
#define SDK_CALL
#endif

/* Windows exports come from the module definition; natively the library is
 * built with hidden visibility and exports exactly what the public headers
 * declare. */
#if defined(_WIN32)
#define SDK_EXPORT
#else
#define SDK_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#define SDK_STATIC_ASSERT(cond, name) static_assert(cond, #name)
#else
/* C99 has no _Static_assert: a negative array size fails the build instead. */
#define SDK_STATIC_ASSERT(cond, name) typedef char sdk_static_assert_##name[(cond) ? 1 : -1]
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The drawing target of the drawing exports. On Windows a GDI device context;
 * natively a drawing surface of the SDK's own (SDKVESKDLL_surface.h). */
#if defined(_WIN32)
typedef HDC SdkDeviceContext;
#else
typedef struct SdkSurface *SdkDeviceContext;
#endif

/* ------------------------------------------------------------------ records */

/* Acquisition settings. Values not listed pass to the driver as they are. */
typedef struct AcquisitionSettings {
    uint16_t TriggerSource;    /* 0 channel 1, 1 channel 2; 2 told apart by the rate rules */
    uint16_t ChannelMode;      /* 2 both channels; alternate mode writes 0, 2 or 3 */
    uint16_t TimeBase;         /* 0 (4 ns/div) .. 24 (0.4 s/div); above 24: each routine's default */
    uint16_t TriggerPosition;  /* percent of the record, 0..100 */
    uint16_t RecordLength;     /* 10 = 10240 samples per channel, any other value = 32768 */
    uint16_t AlternateTrigger; /* 1 = alternate trigger mode */
} AcquisitionSettings;

/* Trigger settings. The library never writes this record. */
typedef struct TriggerSettings {
    uint16_t Ch1Filter;
    uint16_t Ch2Filter;
    uint16_t TriggerFilter;
    uint16_t TriggerSweep; /* 0 auto, 1 normal, 2 single */
    uint16_t TriggerSlope;
} TriggerSettings;

/* Vertical positions and trigger levels, handed whole to the driver. */
typedef struct OffsetSettings {
    uint16_t Ch1Position;
    uint16_t Ch2Position;
    uint16_t Ch1TriggerLevel;
    uint16_t Ch2TriggerLevel;
    uint16_t ExtTriggerLevel;
} OffsetSettings;

/* Roll mode clock; CurrentTime and DivisionTime in the application's unit. */
typedef struct RollTiming {
    double CurrentTime;  /* set by the application before each call */
    double DivisionTime; /* one step every DivisionTime * 0.02 */
    double LastStepTime; /* written by the library */
    double Started;      /* exactly 1.0 while running; any other value restarts */
} RollTiming;

/* Plot area inside the panel, in the device context's logical units. */
typedef struct PanelRect {
    uint16_t Width;
    uint16_t Height;
    uint16_t LeftMargin;
    uint16_t RightMargin; /* right edge at Width - RightMargin */
    uint16_t TopMargin;
    uint16_t BottomMargin; /* bottom edge at Height - BottomMargin */
} PanelRect;

/* Trace colour; the low 8 bits of each component reach the pen. */
typedef struct TraceColor {
    uint16_t Red;
    uint16_t Green;
    uint16_t Blue;
} TraceColor;

/* Autoset's inputs and its choice. */
typedef struct AutosetSettings {
    uint16_t Reserved;
    uint16_t Ch1Voltage;
    uint16_t Ch2Voltage;
    uint16_t Ch1TimeBase;
    uint16_t Ch2TimeBase;
    uint16_t Ch1InGND;
    uint16_t Ch2InGND;
    uint16_t Ch1Enabled;
    uint16_t Ch2Enabled;
} AutosetSettings;

SDK_STATIC_ASSERT(sizeof(AcquisitionSettings) == 12, acquisition_size);
SDK_STATIC_ASSERT(offsetof(AcquisitionSettings, TriggerSource) == 0, acq_trigger_source);
SDK_STATIC_ASSERT(offsetof(AcquisitionSettings, ChannelMode) == 2, acq_channel_mode);
SDK_STATIC_ASSERT(offsetof(AcquisitionSettings, TimeBase) == 4, acq_time_base);
SDK_STATIC_ASSERT(offsetof(AcquisitionSettings, TriggerPosition) == 6, acq_trigger_position);
SDK_STATIC_ASSERT(offsetof(AcquisitionSettings, RecordLength) == 8, acq_record_length);
SDK_STATIC_ASSERT(offsetof(AcquisitionSettings, AlternateTrigger) == 10, acq_alternate);
SDK_STATIC_ASSERT(sizeof(TriggerSettings) == 10, trigger_size);
SDK_STATIC_ASSERT(offsetof(TriggerSettings, Ch1Filter) == 0, trg_ch1_filter);
SDK_STATIC_ASSERT(offsetof(TriggerSettings, Ch2Filter) == 2, trg_ch2_filter);
SDK_STATIC_ASSERT(offsetof(TriggerSettings, TriggerFilter) == 4, trg_filter);
SDK_STATIC_ASSERT(offsetof(TriggerSettings, TriggerSweep) == 6, trg_sweep);
SDK_STATIC_ASSERT(offsetof(TriggerSettings, TriggerSlope) == 8, trg_slope);
SDK_STATIC_ASSERT(sizeof(OffsetSettings) == 10, offset_size);
SDK_STATIC_ASSERT(offsetof(OffsetSettings, Ch1Position) == 0, off_ch1_position);
SDK_STATIC_ASSERT(offsetof(OffsetSettings, Ch2Position) == 2, off_ch2_position);
SDK_STATIC_ASSERT(offsetof(OffsetSettings, Ch1TriggerLevel) == 4, off_ch1_level);
SDK_STATIC_ASSERT(offsetof(OffsetSettings, Ch2TriggerLevel) == 6, off_ch2_level);
SDK_STATIC_ASSERT(offsetof(OffsetSettings, ExtTriggerLevel) == 8, off_ext_level);
SDK_STATIC_ASSERT(sizeof(RollTiming) == 32, roll_size);
SDK_STATIC_ASSERT(offsetof(RollTiming, CurrentTime) == 0, roll_current);
SDK_STATIC_ASSERT(offsetof(RollTiming, DivisionTime) == 8, roll_division);
SDK_STATIC_ASSERT(offsetof(RollTiming, LastStepTime) == 16, roll_last_step);
SDK_STATIC_ASSERT(offsetof(RollTiming, Started) == 24, roll_started);
SDK_STATIC_ASSERT(sizeof(PanelRect) == 12, panel_size);
SDK_STATIC_ASSERT(offsetof(PanelRect, Width) == 0, panel_width);
SDK_STATIC_ASSERT(offsetof(PanelRect, Height) == 2, panel_height);
SDK_STATIC_ASSERT(offsetof(PanelRect, LeftMargin) == 4, panel_left);
SDK_STATIC_ASSERT(offsetof(PanelRect, RightMargin) == 6, panel_right);
SDK_STATIC_ASSERT(offsetof(PanelRect, TopMargin) == 8, panel_top);
SDK_STATIC_ASSERT(offsetof(PanelRect, BottomMargin) == 10, panel_bottom);
SDK_STATIC_ASSERT(sizeof(TraceColor) == 6, color_size);
SDK_STATIC_ASSERT(offsetof(TraceColor, Red) == 0, color_red);
SDK_STATIC_ASSERT(offsetof(TraceColor, Green) == 2, color_green);
SDK_STATIC_ASSERT(offsetof(TraceColor, Blue) == 4, color_blue);
SDK_STATIC_ASSERT(sizeof(AutosetSettings) == 18, autoset_size);
SDK_STATIC_ASSERT(offsetof(AutosetSettings, Reserved) == 0, as_reserved);
SDK_STATIC_ASSERT(offsetof(AutosetSettings, Ch1Voltage) == 2, as_ch1_voltage);
SDK_STATIC_ASSERT(offsetof(AutosetSettings, Ch2Voltage) == 4, as_ch2_voltage);
SDK_STATIC_ASSERT(offsetof(AutosetSettings, Ch1TimeBase) == 6, as_ch1_time_base);
SDK_STATIC_ASSERT(offsetof(AutosetSettings, Ch2TimeBase) == 8, as_ch2_time_base);
SDK_STATIC_ASSERT(offsetof(AutosetSettings, Ch1InGND) == 10, as_ch1_gnd);
SDK_STATIC_ASSERT(offsetof(AutosetSettings, Ch2InGND) == 12, as_ch2_gnd);
SDK_STATIC_ASSERT(offsetof(AutosetSettings, Ch1Enabled) == 14, as_ch1_enabled);
SDK_STATIC_ASSERT(offsetof(AutosetSettings, Ch2Enabled) == 16, as_ch2_enabled);

/* Sample buffers hold 16-bit sample codes: 0..255 place a sample on the
 * screen, 255 at the top. A read fills 10240 entries when RecordLength is 10
 * and 32768 otherwise. */
#define SDK_RECORD_10K 10240
#define SDK_RECORD_32K 32768
#define SDK_GROUND_FILL_LENGTH 32780 /* entries written by sdChannelInGND */
#define SDK_DISPLAY_LENGTH 500       /* display record: 250 (min, max) pairs */
#define SDK_ROLL_LENGTH 501          /* roll record */

/* ----------------------------------------------------------- device control */
/* Thin layers over the driver library: each returns the driver's result as it
 * got it. dev is forwarded unchanged. */

/* Finds the instrument dev. */
SDK_EXPORT uint16_t SDK_CALL sdSearchDevice(uint32_t dev);
/* Initialises the instrument's level range. */
SDK_EXPORT uint16_t SDK_CALL sdInitLevelRange(uint32_t dev);
/* Reads n levels: level[i] = (word[2i] << 8) + word[2i+1] in 16-bit arithmetic.
 * Returns 1, or 0 when the driver fails or the temporary of 2n words cannot be
 * had; on 0 the caller's array is left untouched. Writes levels[0..n-1]. */
SDK_EXPORT uint16_t SDK_CALL sdGetChannelLevel(uint32_t dev, uint16_t *levels, uint16_t n);
/* Sends trigger slope and sample rate. Asks the driver variant first (1 selects
 * the alternative entry, which also takes triggerFilter). RecordLength holds the
 * driver's code (0 = 10K, 1 = 32K) during the driver call and the
 * application's value again on return. */
SDK_EXPORT uint16_t SDK_CALL sdSetTriggerAndSampleRate(uint32_t dev, uint16_t slope,
                                                       AcquisitionSettings *acq,
                                                       uint16_t triggerFilter);
SDK_EXPORT uint16_t SDK_CALL sdSetVoltageAndCoupling(uint32_t dev, uint16_t ch1Voltage,
                                                     uint16_t ch2Voltage, uint16_t ch1Coupling,
                                                     uint16_t ch2Coupling,
                                                     uint16_t triggerSource);
/* Sends Ch1Filter, Ch2Filter and TriggerFilter. */
SDK_EXPORT uint16_t SDK_CALL sdSetFilt(uint32_t dev, TriggerSettings *trigger);
SDK_EXPORT uint16_t SDK_CALL sdSetOffset(uint32_t dev, OffsetSettings *offsets,
                                         uint16_t ch1Voltage, uint16_t ch2Voltage,
                                         uint16_t triggerSource, uint32_t offsetExtra);
SDK_EXPORT uint16_t SDK_CALL sdCaptureStart(uint32_t dev);
/* Forces a trigger; the driver variant is asked afresh on every call. */
SDK_EXPORT uint16_t SDK_CALL sdForceTrigger(uint32_t dev);
SDK_EXPORT uint16_t SDK_CALL sdTriggerEnabled(uint32_t dev);

/* -------------------------------------------------------------- acquisition */

/* One poll of the acquisition cycle. Returns 1 when nothing was read; after a
 * completed read both buffers hold codes 0..255 (10240 or 32768 entries by
 * RecordLength, entry 0 = entry 1) and the result is the alternate phase.
 * Alternate mode writes TriggerSource and ChannelMode into acq. Blocks for the
 * pre-trigger wait of sdGetDataSleep after a read. One thread at a time. */
SDK_EXPORT uint16_t SDK_CALL sdGetData(uint32_t dev, uint16_t ch1Voltage, uint16_t ch2Voltage,
                                       uint16_t *ch1, uint16_t *ch2, AcquisitionSettings *acq,
                                       TriggerSettings *trigger, OffsetSettings *offsets,
                                       uint32_t offsetExtra, uint16_t singleArmed);
/* Sleeps for the pre-trigger part of the next capture (time bases 11..24 only;
 * up to 120 ms per percent of TriggerPosition). Reads acq only. Returns 1. */
SDK_EXPORT uint16_t SDK_CALL sdGetDataSleep(AcquisitionSettings *acq);
/* Roll mode: at most one step per call, one step per DivisionTime * 0.02 of
 * the application's clock. A step reads both channels into ch1/ch2 (full
 * record) and appends entry 0 of each to its 501-entry roll record. Writes
 * LastStepTime and Started. Returns 1. One thread at a time. */
SDK_EXPORT uint16_t SDK_CALL sdGetScrollData(uint32_t dev, AcquisitionSettings *acq,
                                             OffsetSettings *offsets, RollTiming *timing,
                                             uint32_t unused1, uint32_t unused2, uint16_t *ch1,
                                             uint16_t *ch2, uint16_t *ch1Roll, uint16_t *ch2Roll,
                                             uint32_t unused3, uint8_t ch1InGND,
                                             uint8_t ch2InGND);

/* ------------------------------------------------------- waveform processing */

/* Expands a raw record for the time base (0..10: interpolation by the time
 * base's ratio, 32768 expanded entries at 0..4 and 10240 at 5..10; above 10: a
 * copy of 10240 or 32768 entries by RecordLength). interpolationMode: 0 step,
 * 2 linear, any other value sin(x)/x (time bases 0..3 only; 4..10 are always
 * linear). Reads raw[0..10239] (or the copied length); expanded and raw may be
 * the same buffer. Sleeps 50 ms first at time bases 0..7. Returns the time base
 * for 0..10, 1 for the copy. Not on two threads at once. */
SDK_EXPORT uint16_t SDK_CALL sdChannelDataBuffer(AcquisitionSettings *acq,
                                                 uint16_t interpolationMode, uint16_t *expanded,
                                                 uint16_t *raw);
/* Fills buffer[0..32779] with 255 - level (16-bit wrap). Returns 1. */
SDK_EXPORT uint16_t SDK_CALL sdChannelInGND(uint16_t level, uint16_t *buffer);
/* Reduces a record to 250 (min, max) column pairs around the trigger, in the
 * order they occur; writes display[0..499]. Returns 1. */
SDK_EXPORT uint16_t SDK_CALL sdGetDisplayData(AcquisitionSettings *acq, uint16_t *display,
                                              uint16_t *record);
/* Finds the first crossing of 255 - level (slope 0 rising, else falling) in a
 * 32768-entry record and writes the 10240-entry window around it over
 * record[0..10239]. Returns the crossing's index, or the pre-trigger count when
 * none is found (the record is then unchanged). */
SDK_EXPORT uint16_t SDK_CALL sdSoftFindTriggerPoint(uint16_t percent, uint16_t unused,
                                                    uint16_t level, uint16_t slope,
                                                    uint16_t *record);
/* Cuts the same window at a given trigger index. Returns 1. */
SDK_EXPORT uint16_t SDK_CALL sdSoftFindTriggerPointCopy(uint16_t percent, uint16_t triggerIndex,
                                                        uint16_t *record);

/* ---------------------------------------------------------------- rendering */

/* Draws the dotted 10 x 8 grid and the solid centre-line ticks. Returns 1. */
SDK_EXPORT uint16_t SDK_CALL sdMainPanelDrawGrid(SdkDeviceContext dc, PanelRect *panel);
/* Draws display[0..499] as a trace; drawMode 1 lines, any other value dots.
 * Returns 1. */
SDK_EXPORT uint16_t SDK_CALL sdDisplayData(SdkDeviceContext dc, PanelRect *panel,
                                           uint16_t drawMode, uint16_t *display,
                                           TraceColor *color);
/* Draws channel 1 (across) against channel 2 (up), codes 0..500 of each.
 * Returns 1. */
SDK_EXPORT uint16_t SDK_CALL sdDisplayDataXYMode(SdkDeviceContext dc, PanelRect *panel,
                                                 uint16_t drawMode, uint16_t *ch1,
                                                 uint16_t *ch2);
/* Stores the time per division in seconds through timePerDivision and returns
 * the sample rate in millions of samples per second. */
SDK_EXPORT double SDK_CALL sdDisplaySampling(uint8_t ch1Enabled, uint8_t ch2Enabled,
                                             uint16_t triggerSource, uint16_t timeBase,
                                             int32_t unused, double *timePerDivision);

/* ------------------------------------------------------------------ autoset */

/* Chooses each enabled channel's voltage code and time base from trial
 * captures and leaves them in settings. Blocks for up to 46 trials of 50 ms.
 * Returns 1. Not on two threads at once, nor beside sdChannelDataBuffer. */
SDK_EXPORT uint16_t SDK_CALL sdAutoset(uint32_t dev, AcquisitionSettings *acq,
                                       AutosetSettings *settings, TriggerSettings *trigger,
                                       OffsetSettings *offsets, uint32_t offsetExtra);

#ifdef __cplusplus
}
#endif

#endif /* SDKVESKDLL_H */
