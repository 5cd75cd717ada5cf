/**
 * @file SDKVESKDLL.h
 * @brief SDKVESKDLL: the oscilloscope SDK for a two-channel USB storage oscilloscope.
 *
 * One flat C interface: the records that cross the boundary and the 23 exports,
 * with a function-pointer type for each export for programs that load the
 * library at run time.
 *
 * @par Calling convention
 * On 32-bit Windows the exports are `__stdcall` with undecorated names; every
 * integer argument takes one 4-byte stack slot, a 16-bit code is read from the
 * low 16 bits of its slot and a one-byte flag from the low 8 bits. On 64-bit
 * Windows (a DLL of its own, see #SDK_CALL) and natively the same names, records
 * and argument lists use the platform's calling convention.
 *
 * @par Driver
 * The library does not speak to the USB hardware itself: every instrument
 * operation goes through the instrument's driver library, `DSOVESKUSB.dll`
 * (imported by ordinal) or natively `libDSOVESKUSB.so` (any library exporting
 * the driver entries; the SDK ships a simulated instrument that does).
 *
 * @par Ownership
 * The application owns every record and buffer and passes them on each call;
 * the library keeps no pointer beyond the call.
 *
 * @par Threads
 * The library starts no threads. Its module state (the poll cycle's alternate
 * phase and auto-poll count, the interpolation's coefficient table) is shared
 * by all callers and all instruments, so the poll cycle (sdGetData(),
 * sdGetScrollData()) runs on one thread at a time. The coefficient table is
 * kept under a lock of its own, so sdChannelDataBuffer() and sdAutoset() may
 * run on several threads at once. A record belongs to the call that holds it:
 * some calls write into it.
 *
 * @par Failures
 * Arguments are not validated; each function states the limits its caller
 * respects. A failing driver call is reported only through the result handed
 * back, where a result is handed back at all.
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

/** @name Version of this header and the library it belongs to
 *  @{ */
#define SDKVESKDLL_VERSION_MAJOR 1        /**< raised by changes that break callers */
#define SDKVESKDLL_VERSION_MINOR 0        /**< raised by additions */
#define SDKVESKDLL_VERSION_PATCH 0        /**< raised by fixes */
#define SDKVESKDLL_VERSION_STRING "1.0.0" /**< MAJOR.MINOR.PATCH as text */
/** @} */

/**
 * Calling convention of every export: `__stdcall` on 32-bit Windows; nothing on
 * 64-bit Windows, whose one calling convention the exports use (a 16-bit code
 * is the low 16 bits of its register or stack slot), and natively.
 *
 * Each Windows bitness has a `SDKVESKDLL.dll` of its own, with the same 23
 * undecorated exports and records, in a zip of its own: a 32-bit process loads
 * the 32-bit DLL and the 32-bit `DSOVESKUSB.dll`, a 64-bit process the 64-bit
 * pair. Mixed, Windows refuses the DLL: `LoadLibrary` fails with error 193
 * (`ERROR_BAD_EXE_FORMAT`, `"%1 is not a valid Win32 application"`), a program
 * that imports it does not start (0xC000007B), and the linker finds no `sd...`
 * symbol (the 64-bit MinGW linker first skips the 32-bit `libSDKVESKDLL.dll.a`
 * "as incompatible"; the 32-bit one reports `sdSearchDevice@4` and the like
 * undefined). Link with `libSDKVESKDLL.dll.a` (MinGW) or `SDKVESKDLL.lib`
 * (Microsoft's toolchain) from the same zip as the DLL.
 */
#if defined(_WIN32) && !defined(_WIN64)
#define SDK_CALL __stdcall
#else
#define SDK_CALL
#endif

/** Marks an export. Windows exports come from the module definition; natively
 * the library is built with hidden visibility and exports exactly what the
 * public headers declare. */
#if defined(_WIN32)
#define SDK_EXPORT
#else
#define SDK_EXPORT __attribute__((visibility("default")))
#endif

/** @cond internal */
#ifdef __cplusplus
#define SDK_STATIC_ASSERT(cond, name) static_assert(cond, #name)
#else
/* C99 has no _Static_assert: a negative array size fails the build instead. */
#define SDK_STATIC_ASSERT(cond, name) typedef char sdk_static_assert_##name[(cond) ? 1 : -1]
#endif
/** @endcond */

#ifdef __cplusplus
extern "C" {
#endif

/**
 * The drawing target of the drawing exports. On Windows a GDI device context
 * (`HDC`); natively a drawing surface of the SDK's own (SDKVESKDLL_surface.h).
 * The drawing exports create, select and delete their pens within the call and
 * select back what each pen displaced; they never clear, draw text or change
 * any other setting of the target.
 */
#if defined(_WIN32)
typedef HDC SdkDeviceContext;
#else
typedef struct SdkSurface *SdkDeviceContext;
#endif

/* ------------------------------------------------------------- conventions */
/**
 * @defgroup conventions The instrument's conventions
 * What the codes in the records and buffers mean. The application kit
 * (SDKVESKDLL_units.h) computes all of it.
 *
 * @par Voltage
 * Voltage-range codes 0..8 (sdSetVoltageAndCoupling(), AutosetSettings) are
 * 10 mV, 20 mV, 50 mV, 100 mV, 200 mV, 500 mV, 1 V, 2 V and 5 V per division.
 * The screen has 8 divisions of 32 sample codes each: codes 0..255, 255 at
 * the top. A channel's 0 V lies at code 256 - position (OffsetSettings
 * Ch1Position, Ch2Position; position 128 puts it mid-screen), and a volt adds
 * 32 / (volts per division) codes: volts = (code - (256 - position)) * V/div / 32.
 * Codes 0 and 255 also stand for samples below and above the screen: a record
 * with entries there has clipped.
 *
 * @par Coupling
 * Coupling codes reach the driver as they are; the instrument takes 0 = AC
 * (the input's DC part removed), 1 = DC, 2 = ground (a flat 0 V trace).
 * Autoset uses 1.
 *
 * @par Trigger
 * TriggerSource 0 = channel 1, 1 = channel 2, 2 = external. TriggerSlope 0 =
 * rising, any other value falling. A trigger level word L (OffsetSettings
 * Ch1TriggerLevel, Ch2TriggerLevel) stands for sample code 255 - L, so a level
 * of V volts on a channel is 255 - (256 - position + V * 32 / (V/div)),
 * rounded and held to 0..255. sdSoftFindTriggerPoint() takes the same word.
 *
 * @par Time bases and sample spacing
 * The screen's 10 divisions span 10 times the time per division. A 10K record
 * holds 1000 entries a division above time base 10; a 32K record holds 2500
 * a division at time bases 13, 16, 19, 22 and 2000 at the other time bases
 * above 10, so its samples lie 2.5 or 2 times closer than the rate
 * sdDisplaySampling() reports (which is the 10K record's) and the record
 * spans 13.1 or 16.4 divisions. At time bases 0..10 the raw samples lie one
 * expansion ratio of thousandths of a division apart (the larger,
 * two-channel ratio when ChannelMode is 2 and TriggerSource is not 2; the
 * figure in brackets), whatever the record length, and sdChannelDataBuffer()
 * stretches them to 1000 entries a division. The trigger sample lies at
 * floor(TriggerPosition * 102.4) of a 10K record (at least 40 at time bases
 * 0..10) and floor(TriggerPosition * 327.68) of a 32K record above time base
 * 10. The rate is sdDisplaySampling()'s, in MS/s (in brackets: both channels
 * on and TriggerSource not 2).
 *
 * | Time base | Per division | Rate | Raw 10K | Raw 32K | Expanded | Screen |
 * |----:|------:|------:|------:|------:|------:|------:|
 * | 0 | 4 ns | 150 (75) | 6.6 ns (13.28 ns) | as 10K | 4 ps of 32K | 40 ns |
 * | 1 | 10 ns | 150 (75) | 6.66 ns (13.36 ns) | as 10K | 10 ps of 32K | 100 ns |
 * | 2 | 20 ns | 150 (75) | 6.64 ns (13.32 ns) | as 10K | 20 ps of 32K | 200 ns |
 * | 3 | 40 ns | 150 (75) | 6.64 ns (13.28 ns) | as 10K | 40 ps of 32K | 400 ns |
 * | 4 | 100 ns | 150 (75) | 6.7 ns (13.3 ns) | as 10K | 100 ps of 32K | 1 us |
 * | 5 | 200 ns | 150 (75) | 6.7 ns (13.4 ns) | as 10K | 200 ps of 10K | 2 us |
 * | 6 | 400 ns | 150 (75) | 6.66 ns (13.4 ns) | as 10K | 400 ps of 10K | 4 us |
 * | 7 | 1 us | 150 (75) | 6.65 ns (13.32 ns) | as 10K | 1 ns of 10K | 10 us |
 * | 8 | 2 us | 150 (75) | 6.66 ns (13.4 ns) | as 10K | 2 ns of 10K | 20 us |
 * | 9 | 4 us | 150 (75) | 6.68 ns (13.36 ns) | as 10K | 4 ns of 10K | 40 us |
 * | 10 | 10 us | 100 (75) | 13.3 ns | as 10K | 10 ns of 10K | 100 us |
 * | 11 | 20 us | 50 | 20 ns | 10 ns | raw | 200 us |
 * | 12 | 40 us | 25 | 40 ns | 20 ns | raw | 400 us |
 * | 13 | 100 us | 10 | 100 ns | 40 ns | raw | 1 ms |
 * | 14 | 200 us | 5 | 200 ns | 100 ns | raw | 2 ms |
 * | 15 | 400 us | 2.5 | 400 ns | 200 ns | raw | 4 ms |
 * | 16 | 1 ms | 1 | 1 us | 400 ns | raw | 10 ms |
 * | 17 | 2 ms | 0.5 | 2 us | 1 us | raw | 20 ms |
 * | 18 | 4 ms | 0.25 | 4 us | 2 us | raw | 40 ms |
 * | 19 | 10 ms | 0.1 | 10 us | 4 us | raw | 100 ms |
 * | 20 | 20 ms | 0.05 | 20 us | 10 us | raw | 200 ms |
 * | 21 | 40 ms | 0.025 | 40 us | 20 us | raw | 400 ms |
 * | 22 | 100 ms | 0.01 | 100 us | 40 us | raw | 1 s |
 * | 23 | 200 ms | 0.005 | 200 us | 100 us | raw | 2 s |
 * | 24 | 400 ms | 0.0025 | 400 us | 200 us | raw | 4 s |
 *
 * At time base 10 one channel's raw samples lie 13.3 ns apart too, although
 * sdDisplaySampling() reports 100 MS/s. Above time base 24 the routines fall
 * back to defaults of their own (sdDisplaySampling(): 1 s per division).
 *
 * @par Display and roll records
 * sdGetDisplayData()'s 500 codes are 250 columns across the 10 divisions, a
 * (smallest, largest) pair per 1/25 division, the trigger at column
 * 2.5 * TriggerPosition. A roll record's 501 codes lie DivisionTime * 0.02
 * apart (50 a division), index 500 the newest.
 * @{
 * @}
 */

/* ------------------------------------------------------------------ records */
/**
 * @defgroup records Records and buffers
 * Plain records of 16-bit fields (RollTiming: four doubles), no padding, owned
 * by the application.
 * @{
 */

/**
 * Acquisition settings. Values not listed pass to the driver as they are.
 *
 * Written by the library: `RecordLength` holds the driver's record-length code
 * (0 = 10K, 1 = 32K) for the length of each driver call that takes the record
 * and the application's value again when the call returns; alternate trigger
 * mode writes `TriggerSource` and `ChannelMode` (sdGetData()); sdAutoset()
 * writes several fields.
 */
typedef struct AcquisitionSettings {
    uint16_t TriggerSource; /**< 0 channel 1, 1 channel 2; 2: no dual-channel rate */
    uint16_t ChannelMode;   /**< 2 both channels; alternate mode writes 0, 2 or 3 */
    uint16_t TimeBase;      /**< 0 (4 ns/div) .. 24 (0.4 s/div); above 24: each routine's default */
    uint16_t TriggerPosition;  /**< horizontal trigger position, percent of the record, 0..100 */
    uint16_t RecordLength;     /**< 10 = 10240 samples per channel, any other value = 32768 */
    uint16_t AlternateTrigger; /**< 1 = alternate trigger mode; any other value off */
} AcquisitionSettings;

/** Trigger settings. The library never writes this record. */
typedef struct TriggerSettings {
    uint16_t Ch1Filter;     /**< filter code of channel 1, sent by sdSetFilt() */
    uint16_t Ch2Filter;     /**< filter code of channel 2, sent by sdSetFilt() */
    uint16_t TriggerFilter; /**< trigger filter; also sent by sdSetTriggerAndSampleRate() */
    uint16_t TriggerSweep;  /**< sweep mode of the poll cycle: 0 auto, 1 normal, 2 single */
    uint16_t TriggerSlope;  /**< slope code, sent by sdSetTriggerAndSampleRate() */
} TriggerSettings;

/** Vertical positions and trigger levels, handed whole to the driver. */
typedef struct OffsetSettings {
    uint16_t Ch1Position;     /**< vertical position of channel 1; roll mode: 256 - Ch1Position */
    uint16_t Ch2Position;     /**< vertical position of channel 2; roll mode: 256 - Ch2Position */
    uint16_t Ch1TriggerLevel; /**< trigger level on channel 1 */
    uint16_t Ch2TriggerLevel; /**< trigger level on channel 2 */
    uint16_t ExtTriggerLevel; /**< trigger level of the external trigger input */
} OffsetSettings;

/** Roll mode clock; CurrentTime and DivisionTime in the application's unit. */
typedef struct RollTiming {
    double CurrentTime;  /**< the application's clock now, set before each call */
    double DivisionTime; /**< time one division spans; one roll step every DivisionTime * 0.02 */
    double LastStepTime; /**< written by the library: the time of the last step */
    double Started;      /**< exactly 1.0 while the clock runs; any other value restarts it */
} RollTiming;

/**
 * Plot area inside the panel, in the device context's logical units (x to the
 * right, y downward). The grid has 10 divisions across and 8 down.
 */
typedef struct PanelRect {
    uint16_t Width;        /**< width of the panel */
    uint16_t Height;       /**< height of the panel */
    uint16_t LeftMargin;   /**< x of the plot area's left edge */
    uint16_t RightMargin;  /**< right edge at Width - RightMargin */
    uint16_t TopMargin;    /**< y of the plot area's top edge */
    uint16_t BottomMargin; /**< bottom edge at Height - BottomMargin */
} PanelRect;

/** Trace colour; the low 8 bits of each component reach the pen. */
typedef struct TraceColor {
    uint16_t Red;   /**< red, 0..255 (higher bits are dropped) */
    uint16_t Green; /**< green, 0..255 */
    uint16_t Blue;  /**< blue, 0..255 */
} TraceColor;

/**
 * Autoset's inputs and its choice (see sdAutoset()).
 *
 * Applying the choice: send Ch1Voltage and Ch2Voltage as the voltage-range
 * codes and the offsets sdAutoset() wrote, and as TimeBase the trigger
 * channel's time-base setting + 1, at most 19 (autoset's trials of a setting
 * run one time base slower than the setting itself); the other channel's
 * when the trigger channel came back with Enabled 0 (no signal); 13 when
 * neither has a signal. sduAutosetTimeBase() of the application kit is this
 * rule; the demo, the examples and the Python module apply it.
 */
typedef struct AutosetSettings {
    uint16_t Reserved;    /**< not used by the library */
    uint16_t Ch1Voltage;  /**< out: channel 1's voltage-range code (6: no signal) */
    uint16_t Ch2Voltage;  /**< out: voltage-range code chosen for channel 2 */
    uint16_t Ch1TimeBase; /**< out: channel 1's time-base setting (12: no signal) */
    uint16_t Ch2TimeBase; /**< out: time-base setting chosen for channel 2 */
    uint16_t Ch1InGND;    /**< in: non-zero when channel 1 is grounded */
    uint16_t Ch2InGND;    /**< in: non-zero when channel 2 is grounded */
    uint16_t Ch1Enabled;  /**< in: non-zero when channel 1 is on; out: 0 when it showed no signal */
    uint16_t Ch2Enabled;  /**< in: non-zero when channel 2 is on; out: 0 when it showed no signal */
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

/** @name Buffer lengths, in 16-bit entries
 * Sample buffers hold 16-bit sample codes: 0..255 place a sample on the
 * screen, 255 at the top; codes 0 and 255 also stand for samples below or
 * above the screen. A read fills 10240 entries when RecordLength is 10 and
 * 32768 otherwise.
 * @{ */
#define SDK_RECORD_10K 10240         /**< 10K record */
#define SDK_RECORD_32K 32768         /**< 32K record, and the longest expanded record */
#define SDK_GROUND_FILL_LENGTH 32780 /**< entries written by sdChannelInGND() */
#define SDK_DISPLAY_LENGTH 500       /**< display record: 250 (min, max) column pairs */
#define SDK_ROLL_LENGTH 501          /**< roll record, index 500 the newest */
/** @} */

/** @} */

/* ----------------------------------------------------------- device control */
/**
 * @defgroup control Device control
 * Thin layers over the driver library. Each forwards `dev` unchanged, keeps no
 * state and returns the driver entry's result as it got it, except
 * sdGetChannelLevel(). The exports impose no order; the library's own
 * procedures apply a full setting as sdSetVoltageAndCoupling(),
 * sdSetOffset(), sdSetTriggerAndSampleRate(), sdSetFilt(), then
 * sdCaptureStart() and sdTriggerEnabled().
 * @par Threads
 * Any thread; a record passed in belongs to the call while it runs.
 * @{
 */

/**
 * Finds the instrument.
 * @param dev device number chosen by the application, forwarded unchanged.
 * @return the driver's result.
 */
SDK_EXPORT uint16_t SDK_CALL sdSearchDevice(uint32_t dev);

/**
 * Initialises the instrument's level range.
 * @param dev device number.
 * @return the driver's result.
 */
SDK_EXPORT uint16_t SDK_CALL sdInitLevelRange(uint32_t dev);

/**
 * Reads the instrument's level table of `n` levels. The driver delivers 2n
 * words, a (high, low) pair per level; level[i] = (word[2i] << 8) + word[2i+1]
 * in 16-bit arithmetic.
 * @param dev    device number.
 * @param levels out: levels[0..n-1]; left untouched when the call returns 0.
 * @param n      number of levels; 0 asks the driver for nothing and writes nothing.
 * @return 1, or 0 when the driver fails or the temporary of 2n words cannot be had.
 */
SDK_EXPORT uint16_t SDK_CALL sdGetChannelLevel(uint32_t dev, uint16_t *levels, uint16_t n);

/**
 * Sends the trigger slope and the sample-rate settings. Asks the driver variant
 * first, afresh on every call: variant 1 selects the alternative entry, which
 * also takes `triggerFilter`; any other variant ignores it.
 * @param dev           device number.
 * @param slope         trigger slope code (TriggerSettings::TriggerSlope).
 * @param acq           settings handed to the driver; RecordLength holds the
 *                      driver's code (0 = 10K, 1 = 32K) during the driver call
 *                      and the application's value again on return.
 * @param triggerFilter trigger filter code (TriggerSettings::TriggerFilter).
 * @return the driver's result.
 */
SDK_EXPORT uint16_t SDK_CALL sdSetTriggerAndSampleRate(uint32_t dev, uint16_t slope,
                                                       AcquisitionSettings *acq,
                                                       uint16_t triggerFilter);

/**
 * Sends both channels' voltage ranges and couplings and the trigger source.
 * The six arguments reach the driver as they are.
 * @param dev           device number.
 * @param ch1Voltage    voltage-range code of channel 1.
 * @param ch2Voltage    voltage-range code of channel 2.
 * @param ch1Coupling   coupling code of channel 1.
 * @param ch2Coupling   coupling code of channel 2.
 * @param triggerSource trigger source (AcquisitionSettings::TriggerSource).
 * @return the driver's result.
 */
SDK_EXPORT uint16_t SDK_CALL sdSetVoltageAndCoupling(uint32_t dev, uint16_t ch1Voltage,
                                                     uint16_t ch2Voltage, uint16_t ch1Coupling,
                                                     uint16_t ch2Coupling, uint16_t triggerSource);

/**
 * Sends the filter codes Ch1Filter, Ch2Filter and TriggerFilter, in that order.
 * @param dev     device number.
 * @param trigger read only; TriggerSweep and TriggerSlope are not read.
 * @return the driver's result.
 */
SDK_EXPORT uint16_t SDK_CALL sdSetFilt(uint32_t dev, TriggerSettings *trigger);

/**
 * Sends the vertical positions and trigger levels. The six arguments reach the
 * driver as they are.
 * @param dev           device number.
 * @param offsets       the whole record is handed to the driver.
 * @param ch1Voltage    voltage-range code of channel 1.
 * @param ch2Voltage    voltage-range code of channel 2.
 * @param triggerSource trigger source.
 * @param offsetExtra   a value of the application's, forwarded unexamined.
 * @return the driver's result.
 */
SDK_EXPORT uint16_t SDK_CALL sdSetOffset(uint32_t dev, OffsetSettings *offsets, uint16_t ch1Voltage,
                                         uint16_t ch2Voltage, uint16_t triggerSource,
                                         uint32_t offsetExtra);

/**
 * Starts a capture.
 * @param dev device number.
 * @return the driver's result.
 */
SDK_EXPORT uint16_t SDK_CALL sdCaptureStart(uint32_t dev);

/**
 * Forces a trigger. Asks the driver variant afresh on every call (1 selects
 * the alternative entry).
 * @param dev device number.
 * @return the driver's result.
 */
SDK_EXPORT uint16_t SDK_CALL sdForceTrigger(uint32_t dev);

/**
 * Enables the trigger.
 * @param dev device number.
 * @return the driver's result.
 */
SDK_EXPORT uint16_t SDK_CALL sdTriggerEnabled(uint32_t dev);

/** @} */

/* -------------------------------------------------------------- acquisition */
/**
 * @defgroup acquisition Acquisition
 * The poll cycle, the pre-trigger wait and roll mode.
 * @{
 */

/**
 * One poll of the acquisition cycle; the application calls it over and over.
 *
 * Asks the instrument's capture state.
 * - State 1 (busy): returns 1 and does nothing else.
 * - State 0 (not triggered), by TriggerSweep: auto counts the empty polls
 *   and, once the count passes a limit set by TimeBase and RecordLength (5
 *   for a 10K and 10 for a 32K record below time base 19; at 19..24 10/20,
 *   20/30, 40/50, 80/80, 120/150, 150/250), forces a trigger on each;
 *   single re-enables the trigger only when `singleArmed` is non-zero;
 *   normal restarts the capture, makes the alternate switch below, starts
 *   the capture again and re-enables the trigger. All return 1.
 * - Any other state (a record is ready), and state 0 with a sweep code other
 *   than 0, 1 and 2: in alternate trigger mode the poll first switches the
 *   trigger to the other channel and re-sends trigger, filter and offset
 *   settings; it then reads both channels, starts the next capture, sleeps
 *   for its pre-trigger part (sdGetDataSleep()), clears the auto-poll count
 *   and, unless the sweep is single, enables the trigger.
 *
 * @param dev         device number.
 * @param ch1Voltage  voltage-range code of channel 1, sent only when alternate
 *                    mode re-sends the offsets.
 * @param ch2Voltage  the same for channel 2.
 * @param ch1         out: channel 1's record, at least 10240 entries when
 *                    RecordLength is 10 and 32768 otherwise. After a read it
 *                    holds codes 0..255 and entry 0 equals entry 1.
 * @param ch2         out: channel 2's record, the same size.
 * @param acq         settings; alternate mode writes TriggerSource (0 or 1) and
 *                    ChannelMode (0 or 3 at time bases 0..10, else 2) into it.
 * @param trigger     trigger settings, read only.
 * @param offsets     offsets, handed to the read and, in alternate mode, sent.
 * @param offsetExtra forwarded unexamined to sdSetOffset().
 * @param singleArmed in single sweep, non-zero re-enables the trigger on each
 *                    poll that finds the instrument not triggered.
 * @return 1 for a poll that read nothing; after a completed read the alternate
 *         phase: 1 after a switch to TriggerSource 0, 0 after a switch to 1,
 *         outside alternate mode the phase it last held (0 if never used).
 *         In alternate mode the phase names the channel the delivered record
 *         was triggered on (0 channel 1, 1 channel 2). As 1 also follows a
 *         read, the sure sign of a delivered record is an entry the read
 *         overwrote: set ch1[0] to 0xFFFF before the poll (a read writes
 *         codes 0..255 only).
 *
 * Blocks for the pre-trigger wait after a read (up to 120 ms per percent of
 * TriggerPosition at the slowest time base).
 * @par Threads
 * One thread at a time: its two module words are shared by every instrument.
 */
SDK_EXPORT uint16_t SDK_CALL sdGetData(uint32_t dev, uint16_t ch1Voltage, uint16_t ch2Voltage,
                                       uint16_t *ch1, uint16_t *ch2, AcquisitionSettings *acq,
                                       TriggerSettings *trigger, OffsetSettings *offsets,
                                       uint32_t offsetExtra, uint16_t singleArmed);

/**
 * Sleeps for the pre-trigger part of the next capture: TriggerPosition times a
 * factor of the time base, at time bases 11..24 only (at 18..24 the factor is
 * smaller when RecordLength is exactly 0). Up to 120 ms per percent at time
 * base 24; no sleep at 0..10 and above 24. sdGetData() calls it after each read.
 * @param acq read only.
 * @return always 1.
 * @par Threads
 * Any; blocks the caller for the wait.
 */
SDK_EXPORT uint16_t SDK_CALL sdGetDataSleep(AcquisitionSettings *acq);

/**
 * Roll mode, called instead of sdGetData() as often as the application likes.
 * If `timing->Started` is not exactly 1.0 the call only restarts the clock
 * (LastStepTime = CurrentTime, Started = 1.0). Otherwise it takes a step when
 * LastStepTime + DivisionTime * 0.02 < CurrentTime: reads both channels into
 * `ch1` and `ch2` whatever the capture state, forces a trigger, shifts each
 * roll record down by one entry and appends entry 0 of the channel's record
 * (or, for a grounded channel, 256 - its OffsetSettings position) at index
 * 500, and advances LastStepTime by exactly one pace. At most one step per call.
 *
 * @param dev      device number.
 * @param acq      settings handed to the read.
 * @param offsets  offsets handed to the read; positions of grounded channels.
 * @param timing   the roll clock; the library writes LastStepTime and Started.
 * @param unused1  ignored.
 * @param unused2  ignored.
 * @param ch1      out: channel 1's whole record (10240 or 32768 entries by RecordLength).
 * @param ch2      out: channel 2's whole record.
 * @param ch1Roll  in/out: channel 1's roll record of 501 codes.
 * @param ch2Roll  in/out: channel 2's roll record of 501 codes.
 * @param unused3  ignored.
 * @param ch1InGND non-zero when channel 1 is grounded (low 8 bits count).
 * @param ch2InGND non-zero when channel 2 is grounded.
 * @return always 1.
 * @par Threads
 * One thread at a time, like sdGetData().
 */
SDK_EXPORT uint16_t SDK_CALL sdGetScrollData(uint32_t dev, AcquisitionSettings *acq,
                                             OffsetSettings *offsets, RollTiming *timing,
                                             uint32_t unused1, uint32_t unused2, uint16_t *ch1,
                                             uint16_t *ch2, uint16_t *ch1Roll, uint16_t *ch2Roll,
                                             uint32_t unused3, uint8_t ch1InGND, uint8_t ch2InGND);

/** @} */

/* ------------------------------------------------------- waveform processing */
/**
 * @defgroup processing Waveform processing
 * Buffer in, buffer out: expansion of the fast time bases' records, the ground
 * fill, decimation to screen columns and software trigger alignment. None of
 * these calls the instrument.
 * @{
 */

/**
 * Expands one channel's raw record for the time base.
 *
 * Time bases 0..10: interpolation by the time base's ratio (a larger one for
 * two channels, when TriggerSource is not 2 and ChannelMode is 2) into 32768
 * expanded entries at 0..4 and 10240 at 5..10, aligned so that the trigger
 * sample sits at TriggerPosition percent of a 10K record. Above 10: a copy of
 * 10240 or 32768 entries by RecordLength.
 *
 * @param acq               read only (TriggerSource, ChannelMode, TimeBase,
 *                          TriggerPosition 0..100, RecordLength). A
 *                          TriggerPosition above 100 counts as 100.
 * @param interpolationMode 0 step, 2 linear, any other value sin(x)/x; used at
 *                          time bases 0..3 only (4..10 are always linear).
 * @param expanded          out: the expanded length above; nothing beyond it is
 *                          touched. Codes above 255 (or wrapped below 0) can
 *                          come out of the sin(x)/x kernel. At time bases 0..4
 *                          the entries that lie beyond the interpolated span
 *                          (the first 40 at TriggerPosition 0, the last ones
 *                          from TriggerPosition 77 on) are 0.
 * @param raw               in: entries 0..10239 (or the copied length).
 *                          `expanded` and `raw` may be the same buffer.
 * @return the time base for 0..10 (0 at time base 0), 1 for the copy: the row
 *         used, not a success flag.
 *
 * Sleeps 50 ms first at time bases 0..7.
 * @par Same bits everywhere
 * The expanded record is the same bits on every platform, build (Linux,
 * 32- and 64-bit Windows) and CPU. Every step is IEEE double arithmetic
 * rounded as written (SSE2, never the x87, no fused multiply-add), and the
 * sin(x)/x coefficients use the library's own sine, correctly rounded to the
 * nearest double, instead of the C runtime's, whose last bit differs between
 * runtimes and CPUs and can move a sum lying close to an integer to the
 * neighbouring code.
 * @par Threads
 * Any, each call with records of its own. The sin(x)/x coefficient table is
 * shared: a call holds a lock while it checks, rebuilds and uses it, so calls
 * at different ratios on two threads wait for each other there (never during
 * the 50 ms sleep) and each gets its own ratio's expansion. The step and
 * linear kernels take no lock.
 */
SDK_EXPORT uint16_t SDK_CALL sdChannelDataBuffer(AcquisitionSettings *acq,
                                                 uint16_t interpolationMode, uint16_t *expanded,
                                                 uint16_t *raw);

/**
 * Fills a grounded channel's record with one code: 255 - level, in 16-bit
 * arithmetic (a level above 255 wraps).
 * @param level  the ground level.
 * @param buffer out: entries 0..32779 (SDK_GROUND_FILL_LENGTH, 12 more than a 32K record).
 * @return always 1.
 * @par Threads
 * Any.
 */
SDK_EXPORT uint16_t SDK_CALL sdChannelInGND(uint16_t level, uint16_t *buffer);

/**
 * Reduces a record to the display record: a window of 250 whole columns with
 * the trigger at TriggerPosition percent of it, each column reduced to its
 * smallest and largest code (unsigned), in the order in which they occur.
 * Columns are 40 entries for a 10K record, and for a 32K record 100 entries at
 * time bases 13, 16, 19, 22 and 80 at 14, 15, 17, 18, 20, 21, 23, 24. A 32K
 * record at time bases 0..10 (an expanded record, whose first 10240 entries
 * line up with a 10K record) takes the 10K columns; at 11, 12 and above 24
 * the 80-entry columns.
 * @param acq     read only (TimeBase, TriggerPosition 0..100, RecordLength);
 *                a TriggerPosition above 100 counts as 100.
 * @param display out: display[0..499], the pair of column k at 2k and 2k + 1.
 * @param record  in: read only, up to entry 10239 or 32767.
 * @return always 1.
 * @par Threads
 * Any; keeps nothing between calls.
 */
SDK_EXPORT uint16_t SDK_CALL sdGetDisplayData(AcquisitionSettings *acq, uint16_t *display,
                                              uint16_t *record);

/**
 * Aligns a 32K record on a level crossing found in software. Searches for the
 * first entry within 9 codes of L = 255 - level whose neighbours 40 entries
 * before and after lie strictly below and above L (slope 0, rising) or above
 * and below it (any other slope), among the up to 22528 entries after the
 * pre-trigger part, then writes the 10240-entry window with that entry at
 * index P = percent * 102.4 (at most 10239) over record[0..10239].
 * @param percent trigger position in percent, 0..100 (above 100 counts as 100).
 * @param unused  ignored.
 * @param level   trigger level, 0..255.
 * @param slope   0 rising, any other value falling.
 * @param record  in/out: reads up to entry 32767 (at least 32768 entries);
 *                writes entries 0..10239, leaves the rest.
 * @return the crossing's index in the record (the TriggerIndex), or P when
 *         none is found; the record is then unchanged.
 * @par Threads
 * Any; keeps nothing between calls.
 */
SDK_EXPORT uint16_t SDK_CALL sdSoftFindTriggerPoint(uint16_t percent, uint16_t unused,
                                                    uint16_t level, uint16_t slope,
                                                    uint16_t *record);

/**
 * Cuts the same 10240-entry window as sdSoftFindTriggerPoint() at a given
 * trigger index, without searching: given the index it returned for one
 * channel, aligns the other channel's record the same way.
 * @param percent      trigger position in percent, 0..100.
 * @param triggerIndex index in the record of the trigger sample. Window
 *                     entries whose source would lie before entry 0 or past
 *                     entry 32767 (an index below P, or too near the end) are
 *                     0, which a trace draws as nothing.
 * @param record       in/out: reads up to entry 32767; writes entries 0..10239.
 * @return always 1.
 * @par Threads
 * Any; keeps nothing between calls.
 */
SDK_EXPORT uint16_t SDK_CALL sdSoftFindTriggerPointCopy(uint16_t percent, uint16_t triggerIndex,
                                                        uint16_t *record);

/** @} */

/* ---------------------------------------------------------------- rendering */
/**
 * @defgroup rendering Rendering
 * Drawing on the caller's device context, and the time-base table. Every
 * drawing call derives the plot area afresh from the PanelRect; coordinates are
 * products in double precision truncated toward zero. A sample code v (0..255)
 * lies at row TopMargin + trunc((255 - v) * PH / 256), PH the plot height.
 * @par Threads
 * Any; none keeps state. One device context belongs to one thread at a time,
 * as the platform's drawing rules say.
 * @{
 */

/**
 * Draws the graticule: a dotted grid of 10 divisions across and 8 down and
 * solid ticks every fifth of a division along the centre lines, in grey
 * 0x646464.
 * @param dc    the drawing target.
 * @param panel read only.
 * @return always 1.
 */
SDK_EXPORT uint16_t SDK_CALL sdMainPanelDrawGrid(SdkDeviceContext dc, PanelRect *panel);

/**
 * Draws a display record as a trace: 500 points spread across the plot width,
 * the first on the left edge.
 * @param dc       the drawing target.
 * @param panel    read only.
 * @param drawMode 1 lines: runs of equal codes at 0, at 255 or above 255 draw
 *                 nothing, codes 256..299 are drawn on the top edge and codes
 *                 of 300 or more leave out both segments that touch them; any
 *                 other value dots, codes 1..254 only.
 * @param display  read only: display[0..499].
 * @param color    read only: the pen colour, low 8 bits of each component.
 * @return always 1.
 */
SDK_EXPORT uint16_t SDK_CALL sdDisplayData(SdkDeviceContext dc, PanelRect *panel, uint16_t drawMode,
                                           uint16_t *display, TraceColor *color);

/**
 * Draws channel 1 (across) against channel 2 (up) in light cyan 0xFAFA64:
 * each pair of codes at one index is a point; pairs with a code above 255 are
 * skipped. Channel 1's codes 0..255 span 8 of the 10 divisions, from one
 * division right of the left edge.
 * @param dc       the drawing target.
 * @param panel    read only.
 * @param drawMode 1 joins the points by lines, any other value draws dots.
 * @param ch1      read only: codes 0..500 (at least 501, a roll record).
 * @param ch2      read only: codes 0..500.
 * @return always 1.
 */
SDK_EXPORT uint16_t SDK_CALL sdDisplayDataXYMode(SdkDeviceContext dc, PanelRect *panel,
                                                 uint16_t drawMode, uint16_t *ch1, uint16_t *ch2);

/**
 * The time per division and the sample rate of a time base, from a fixed
 * table; calls neither the instrument nor the drawing target.
 * @param ch1Enabled      non-zero when channel 1 is on (low 8 bits count).
 * @param ch2Enabled      non-zero when channel 2 is on.
 * @param triggerSource   trigger source; only 2 is told apart.
 * @param timeBase        0..24; any other value gives the default row (1 s, rate 20).
 * @param unused          ignored.
 * @param timePerDivision out: the time per division in seconds, 4 ns at time
 *                        base 0 to 0.4 s at 24 in steps of 1, 2, 4 a decade
 *                        (time bases 6, 7, 8, 9 and 15: 400 ns, 1 us, 2 us,
 *                        4 us and 400 us); 1 s for the default row.
 * @return the sample rate in millions of samples per second; at time bases
 *         0..10 the dual-channel rate 75 when both channels are on and the
 *         trigger source is not 2.
 */
SDK_EXPORT double SDK_CALL sdDisplaySampling(uint8_t ch1Enabled, uint8_t ch2Enabled,
                                             uint16_t triggerSource, uint16_t timeBase,
                                             int32_t unused, double *timePerDivision);

/** @} */

/* ------------------------------------------------------------------ autoset */
/**
 * @defgroup autoset Autoset
 * @{
 */

/**
 * Chooses each enabled channel's voltage-range code and time-base setting from
 * a series of trial captures. A gain stage per enabled channel steps the
 * voltage code down from 8 until a trial spans more than 64 codes (a channel
 * that never does and is quiet at code 0 has no signal); a time-base stage per
 * channel whose enabled field is exactly 1 moves the setting in five passes
 * toward one period taking 2000 to 5000 entries of the expanded record. A
 * gain stage that reaches code 0 with a small but live signal keeps code 0,
 * and a time-base setting never goes below 0: the trials then run at time
 * base 1.
 *
 * @param dev         device number.
 * @param acq         written: AlternateTrigger 0, TriggerPosition 0,
 *                    ChannelMode 2, and TriggerSource and TimeBase as the last
 *                    stage left them; RecordLength is kept.
 * @param settings    in: the ground and enabled fields; out: Ch1Voltage,
 *                    Ch2Voltage, Ch1TimeBase, Ch2TimeBase (6, 12 and enabled 0
 *                    for a channel without a signal; 6 and 8 for a channel
 *                    that is off). The time-base fields are settings, not the
 *                    time base to apply: see AutosetSettings for the rule.
 * @param trigger     read only: slope and filters sent with every trial.
 * @param offsets     written: 128 in all fields for the trials, then 64, 192,
 *                    64, 192, 128, which the application sends when it applies
 *                    the result.
 * @param offsetExtra forwarded unexamined to every sdSetOffset().
 * @return 1; the driver's results are not examined. 0 when the call's working
 *         storage (about 256 KiB) cannot be had: nothing is then sent or written.
 *
 * Blocks for the whole procedure: up to 46 trials of 50 ms each.
 * @par Threads
 * One call at a time for one instrument, and none beside another call that
 * drives the same instrument. Its trials are expanded by sdChannelDataBuffer(),
 * under the coefficient table's lock, so other threads may expand records
 * meanwhile.
 */
SDK_EXPORT uint16_t SDK_CALL sdAutoset(uint32_t dev, AcquisitionSettings *acq,
                                       AutosetSettings *settings, TriggerSettings *trigger,
                                       OffsetSettings *offsets, uint32_t offsetExtra);

/** @} */

/* ----------------------------------------------------- loading at run time */
/**
 * @defgroup loading Function-pointer types
 * One type per export, for programs that load the library at run time
 * (LoadLibrary/GetProcAddress, dlopen/dlsym) without writing prototypes.
 * GetProcAddress() gives a `FARPROC`, and a cast from it straight to another
 * function type draws -Wcast-function-type under -Wextra. Cast through
 * `void (*)(void)`, the function type compilers take as matching every other;
 * this compiles clean as C and as C++:
 * @code
 * PFN_sdSearchDevice search =
 *     (PFN_sdSearchDevice)(void (*)(void))GetProcAddress(module, "sdSearchDevice");
 * @endcode
 * dlsym() gives a `void *`, which a cast turns into the function pointer:
 * @code
 * PFN_sdSearchDevice search = (PFN_sdSearchDevice)dlsym(module, "sdSearchDevice");
 * @endcode
 * @{
 */
/** Type of sdSearchDevice(). */
typedef uint16_t(SDK_CALL *PFN_sdSearchDevice)(uint32_t dev);
/** Type of sdInitLevelRange(). */
typedef uint16_t(SDK_CALL *PFN_sdInitLevelRange)(uint32_t dev);
/** Type of sdGetChannelLevel(). */
typedef uint16_t(SDK_CALL *PFN_sdGetChannelLevel)(uint32_t dev, uint16_t *levels, uint16_t n);
/** Type of sdSetTriggerAndSampleRate(). */
typedef uint16_t(SDK_CALL *PFN_sdSetTriggerAndSampleRate)(uint32_t dev, uint16_t slope,
                                                          AcquisitionSettings *acq,
                                                          uint16_t triggerFilter);
/** Type of sdSetVoltageAndCoupling(). */
typedef uint16_t(SDK_CALL *PFN_sdSetVoltageAndCoupling)(uint32_t dev, uint16_t ch1Voltage,
                                                        uint16_t ch2Voltage, uint16_t ch1Coupling,
                                                        uint16_t ch2Coupling,
                                                        uint16_t triggerSource);
/** Type of sdSetFilt(). */
typedef uint16_t(SDK_CALL *PFN_sdSetFilt)(uint32_t dev, TriggerSettings *trigger);
/** Type of sdSetOffset(). */
typedef uint16_t(SDK_CALL *PFN_sdSetOffset)(uint32_t dev, OffsetSettings *offsets,
                                            uint16_t ch1Voltage, uint16_t ch2Voltage,
                                            uint16_t triggerSource, uint32_t offsetExtra);
/** Type of sdCaptureStart(). */
typedef uint16_t(SDK_CALL *PFN_sdCaptureStart)(uint32_t dev);
/** Type of sdForceTrigger(). */
typedef uint16_t(SDK_CALL *PFN_sdForceTrigger)(uint32_t dev);
/** Type of sdTriggerEnabled(). */
typedef uint16_t(SDK_CALL *PFN_sdTriggerEnabled)(uint32_t dev);
/** Type of sdGetData(). */
typedef uint16_t(SDK_CALL *PFN_sdGetData)(uint32_t dev, uint16_t ch1Voltage, uint16_t ch2Voltage,
                                          uint16_t *ch1, uint16_t *ch2, AcquisitionSettings *acq,
                                          TriggerSettings *trigger, OffsetSettings *offsets,
                                          uint32_t offsetExtra, uint16_t singleArmed);
/** Type of sdGetDataSleep(). */
typedef uint16_t(SDK_CALL *PFN_sdGetDataSleep)(AcquisitionSettings *acq);
/** Type of sdGetScrollData(). */
typedef uint16_t(SDK_CALL *PFN_sdGetScrollData)(uint32_t dev, AcquisitionSettings *acq,
                                                OffsetSettings *offsets, RollTiming *timing,
                                                uint32_t unused1, uint32_t unused2, uint16_t *ch1,
                                                uint16_t *ch2, uint16_t *ch1Roll, uint16_t *ch2Roll,
                                                uint32_t unused3, uint8_t ch1InGND,
                                                uint8_t ch2InGND);
/** Type of sdChannelDataBuffer(). */
typedef uint16_t(SDK_CALL *PFN_sdChannelDataBuffer)(AcquisitionSettings *acq,
                                                    uint16_t interpolationMode, uint16_t *expanded,
                                                    uint16_t *raw);
/** Type of sdChannelInGND(). */
typedef uint16_t(SDK_CALL *PFN_sdChannelInGND)(uint16_t level, uint16_t *buffer);
/** Type of sdGetDisplayData(). */
typedef uint16_t(SDK_CALL *PFN_sdGetDisplayData)(AcquisitionSettings *acq, uint16_t *display,
                                                 uint16_t *record);
/** Type of sdSoftFindTriggerPoint(). */
typedef uint16_t(SDK_CALL *PFN_sdSoftFindTriggerPoint)(uint16_t percent, uint16_t unused,
                                                       uint16_t level, uint16_t slope,
                                                       uint16_t *record);
/** Type of sdSoftFindTriggerPointCopy(). */
typedef uint16_t(SDK_CALL *PFN_sdSoftFindTriggerPointCopy)(uint16_t percent, uint16_t triggerIndex,
                                                           uint16_t *record);
/** Type of sdMainPanelDrawGrid(). */
typedef uint16_t(SDK_CALL *PFN_sdMainPanelDrawGrid)(SdkDeviceContext dc, PanelRect *panel);
/** Type of sdDisplayData(). */
typedef uint16_t(SDK_CALL *PFN_sdDisplayData)(SdkDeviceContext dc, PanelRect *panel,
                                              uint16_t drawMode, uint16_t *display,
                                              TraceColor *color);
/** Type of sdDisplayDataXYMode(). */
typedef uint16_t(SDK_CALL *PFN_sdDisplayDataXYMode)(SdkDeviceContext dc, PanelRect *panel,
                                                    uint16_t drawMode, uint16_t *ch1,
                                                    uint16_t *ch2);
/** Type of sdDisplaySampling(). */
typedef double(SDK_CALL *PFN_sdDisplaySampling)(uint8_t ch1Enabled, uint8_t ch2Enabled,
                                                uint16_t triggerSource, uint16_t timeBase,
                                                int32_t unused, double *timePerDivision);
/** Type of sdAutoset(). */
typedef uint16_t(SDK_CALL *PFN_sdAutoset)(uint32_t dev, AcquisitionSettings *acq,
                                          AutosetSettings *settings, TriggerSettings *trigger,
                                          OffsetSettings *offsets, uint32_t offsetExtra);
/** @} */

#ifdef __cplusplus
}
#endif

#endif /* SDKVESKDLL_H */
