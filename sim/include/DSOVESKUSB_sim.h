/**
 * @file DSOVESKUSB_sim.h
 * @brief The simulated instrument: a driver library that stands in for the
 * two-channel USB oscilloscope, and the control interface it adds.
 *
 * The simulator is a complete driver library (`DSOVESKUSB.dll` exporting the
 * driver entries by ordinal, natively `libDSOVESKUSB.so` exporting them by
 * name) that the SDK loads unchanged. Besides the driver entries it exports,
 * by name, the functions below, with which a test or a demo chooses the
 * signals, the timing and the faults of the instrument. Applications that
 * cannot call them set the environment variable `DSOVESKUSB_SIM` instead (see
 * simConfigure() for the grammar); it is read once, at the first call into
 * the simulator.
 *
 * @par The instrument
 * - Two channels, each fed by a generator: sine, square, triangle, sawtooth,
 *   DC or noise, with frequency, amplitude (volts peak to peak), DC offset,
 *   phase, added Gaussian noise (volts rms) and, for the square, a duty cycle.
 * - Voltage-range codes 0..8, a 1-2-5 sequence: 0 = 10 mV/div, 1 = 20 mV,
 *   2 = 50 mV, 3 = 100 mV, 4 = 200 mV, 5 = 500 mV, 6 = 1 V, 7 = 2 V,
 *   8 = 5 V/div; codes above 8 act as 8. 32 sample codes per division.
 * - Coupling codes: 0 = AC (the DC offset is removed), 1 = DC, 2 = ground
 *   (a flat 0 V trace); other codes act as DC.
 * - A 0 V input sits at sample code 256 - position (OffsetSettings), so
 *   position 128 puts 0 V at code 128; a volt adds 32 / (volts per division)
 *   codes. Samples are rounded to whole codes and may leave 0..255 (a front
 *   end overdriven past the screen), saturating at -256 and 511.
 * - Trigger: source 0 = channel 1, 1 = channel 2, any other = the channel 1
 *   generator's sync output (rising slope at the start of each period, falling
 *   at its middle, whatever the duty cycle). Slope code 0 = rising, any other
 *   = falling. Trigger level L stands for sample code 255 - L. The trigger
 *   sees the signal without its added noise; a DC or noise generator, or a
 *   level the signal never crosses, never triggers (a forced trigger still
 *   does). A square rises at the start of each period and falls after its
 *   duty cycle.
 * - Sample interval: time per division 4 ns, 10 ns, 20 ns, 40 ns, 100 ns,
 *   200 ns, 400 ns, 1 us, 2 us, 4 us, 10 us, 20 us, 40 us, 100 us, 200 us,
 *   400 us, 1 ms, 2 ms, 4 ms, 10 ms, 20 ms, 40 ms, 100 ms, 200 ms, 400 ms for
 *   time bases 0..24 (above 24: as 24). At time bases 0..10 a raw sample spans
 *   the SDK's expansion ratio of that time base (the dual-channel ratio when
 *   ChannelMode is 2 and TriggerSource is not 2) times a thousandth of a
 *   division, so that 10000 expanded entries span ten divisions. At slower
 *   time bases ten divisions span 10000 samples of a 10K record, and 25000
 *   (time bases 13, 16, 19, 22) or 20000 (the others) of a 32K record.
 * - The trigger sample of a record sits where the SDK expects it: at time
 *   bases 0..10 at the raw index the expansion aligns on (10239 at
 *   TriggerPosition 100, else floor(TriggerPosition x 102.4), at least 40),
 *   at slower time bases at floor(TriggerPosition x 102.4) of a 10K record or
 *   floor(TriggerPosition x 327.68) of a 32K record (at most the last entry).
 * - Both channels are recorded in every channel mode.
 * - Channel filter codes other than 0 limit the bandwidth, which halves the
 *   added noise; the trigger filter is accepted and has no effect.
 *
 * @par Captures
 * drvCaptureStart() starts a capture with the settings the instrument holds
 * then (a capture start disarms the trigger); drvTriggerEnabled() arms it.
 * The trigger fires at the first qualifying crossing once it is armed and the
 * pre-trigger part is recorded; drvForceTrigger() fires it at once. Capture
 * state: 0 while waiting for the trigger (and when no capture runs), 1 while
 * the part after the trigger is recorded, 2 when the record is ready. A read
 * delivers the triggered capture (whole, even if still recording) and ends
 * it; a read with no triggered capture delivers the live input, the last
 * samples up to now, as roll mode wants. Entry 0 of each channel carries no
 * sample (the low byte of the capture number). drvGetReadParams() reports
 * 255 and 255 ("none"). The level table holds, for level i,
 * 0x8000 + 64 x (i mod 9 - 4) + 8 x floor(i / 9) as (high byte, low byte).
 *
 * @par Timing
 * By default a capture takes the time a real one would: the pre-trigger part,
 * the wait for the trigger, and the rest of the record, at the sample interval
 * of its time base, measured on the wall clock times the clock factor. In
 * instant mode the instrument runs on a clock of its own that jumps: a capture
 * that can trigger is ready at the first poll, and each read of the live
 * input advances the clock by a fiftieth of a division (one roll step).
 *
 * @par Roll mode in real time
 * Each roll step reads a whole record of both channels, and a step is due
 * every fiftieth of a division (200 us at time base 19, 10 ms per division).
 * Where a read takes less than that, roll keeps its pace and its samples lie
 * a step apart; where it takes longer, the steps fall behind and their
 * samples are spaced by the reads. A read of both channels takes at most
 * about 45 us for a 10K record and 140 us for a 32K one on a CPU with
 * AVX-512 (docs/benchmarks.md), so roll keeps its pace from time base 19 on
 * with either record length (with 10K records from 18); with AVX2 alone from
 * 19 with 10K records and from 21 with 32K, with SSE2 alone from 20 and 22.
 *
 * @par Noise
 * Every random value derives from the seed, the device, the channel, the
 * capture number and the sample index, so a capture is reproduced exactly by
 * the same seed and the same sequence of calls (in instant mode).
 *
 * @par Devices
 * A fixed table of SIM_MAX_DEVICES instruments, device numbers 0 up to the
 * device count - 1 (default 1: device 0 only). drvSearchDevice() gives 1 for
 * a present device and 0 otherwise.
 *
 * @par Faults
 * A device that is not found, or that has vanished, fails every entry: the
 * result is 0 (capture state 0, variant 0) and nothing is written. A device
 * that never triggers ignores its trigger level (forced triggers still fire).
 * A slow read sleeps the given milliseconds (wall clock, in every timing mode)
 * before it delivers.
 *
 * @par Threads
 * Every driver entry and control function takes one lock, so any thread may
 * call them; a slow read sleeps outside it.
 *
 * @par Results
 * Control functions return 1 when done and 0 when an argument is refused
 * (device number beyond the table, channel not 1 or 2, a value out of range);
 * a refused call changes nothing.
 *
 * Compiles as C99 and as C++.
 */
#ifndef DSOVESKUSB_SIM_H
#define DSOVESKUSB_SIM_H

#include <stdint.h>

#if defined(_WIN32)
#define SIM_API
#else
#define SIM_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/** Number of instruments in the simulator's table. */
#define SIM_MAX_DEVICES 4
/** Environment variable holding a description for simConfigure(). */
#define SIM_ENVIRONMENT_VARIABLE "DSOVESKUSB_SIM"

/** Generator waveforms. */
typedef enum SimWaveform {
    SIM_WAVE_SINE = 0,
    SIM_WAVE_SQUARE = 1,   /**< high for the first duty cycle of each period (simSetDuty) */
    SIM_WAVE_TRIANGLE = 2, /**< rising through 0 V at the start of each period */
    SIM_WAVE_SAWTOOTH = 3, /**< rising through 0 V at the start, dropping at the middle */
    SIM_WAVE_DC = 4,       /**< the offset alone */
    SIM_WAVE_NOISE = 5     /**< Gaussian, standard deviation amplitude / 6 */
} SimWaveform;

/** One channel's generator. */
typedef struct SimSignal {
    int32_t waveform; /**< SimWaveform */
    double frequency; /**< Hz, 0 or more (0 holds the phase) */
    double amplitude; /**< volts peak to peak, 0 or more */
    double offset;    /**< DC offset in volts (removed by AC coupling) */
    double noise;     /**< added Gaussian noise, volts rms, 0 or more */
    double phase;     /**< degrees at time 0; a sine at phase 0 rises through 0 V */
} SimSignal;

/** What an instrument holds, for tests and programs that want to show it. */
typedef struct SimStatus {
    int32_t present;      /**< 1 when the device answers */
    uint16_t voltage[2];  /**< voltage-range codes as sent */
    uint16_t coupling[2]; /**< coupling codes as sent */
    uint16_t timeBase;    /**< from the last trigger-and-rate setting */
    uint16_t triggerPosition;
    uint16_t recordLengthCode; /**< 0 = 10K, 1 = 32K */
    uint16_t channelMode;
    uint16_t triggerSource;
    uint16_t triggerSlope;
    uint16_t offsets[5];        /**< OffsetSettings as last sent, in field order */
    uint32_t captures;          /**< captures started */
    uint32_t reads;             /**< reads delivered */
    double sampleInterval;      /**< seconds between raw samples at the held settings */
    double voltsPerDivision[2]; /**< of the held voltage-range codes */
    double clock;               /**< the instrument's clock, seconds */
} SimStatus;

/** Back to the built-in defaults: one device; channel 1 a 1 kHz sine of 3 Vpp,
 *  channel 2 a 250 Hz square of 1.5 Vpp, duty cycles 50 %, no noise, seed 1;
 *  real time at clock factor 1; variant 0; no faults. The environment is not
 *  read again. */
SIM_API void simReset(void);

/**
 * Applies a description, all of it or nothing. Items are separated by blanks;
 * later items win; what the description leaves out stays as it was.
 * @code
 *   item     = "ch1=" signal | "ch2=" signal
 *            | "noise=" volts        added noise of both channels, V rms
 *            | "seed=" integer       seed of every random value
 *            | "instant" | "realtime" | "clock=" factor   (factor > 0)
 *            | "devices=" integer    0..SIM_MAX_DEVICES
 *            | "variant=" integer    what drvQueryVariant() gives, 0..65535
 *            | "notfound"            no device answers
 *            | "notrigger"           the trigger level never fires
 *            | "vanish=" integer     a device vanishes after that many reads
 *            | "slowread=" integer   each read takes that many ms longer
 *   signal   = waveform { "," parameter }
 *   waveform = "sine" | "square" | "triangle" | "sawtooth" | "dc" | "noise"
 *            | "off"                 a 0 V input without noise
 *   parameter = frequency            number [prefix] ["Hz"], e.g. 1k, 2.5MHz, 50
 *            | amplitude             number [prefix] "Vpp", e.g. 2Vpp, 500mVpp
 *            | "offset=" volts | "noise=" volts | "phase=" degrees
 *            | "duty=" number "%"    a square's duty cycle, above 0 and below 100
 *   volts    = number [prefix] ["V"], e.g. 0.5, -1.2V, 300mV
 *   prefix   = "u" | "m" | "k" | "M"
 * @endcode
 * A channel's description replaces its signal and duty cycle; what it leaves
 * out takes 1 kHz, 1 Vpp, offset 0, phase 0, duty cycle 50 % and the noise of
 * a "noise=" item of the same description (else none). Only a square takes
 * "duty=". Faults apply to every device.
 * Example: `ch1=sine,1k,2Vpp ch2=square,500,1Vpp,offset=0.5,duty=25% noise=0.01 seed=7 instant`.
 * @return 1; 0 when the description is refused (nothing applied; the reason
 *         is in simLastError() and, for the environment, on stderr).
 */
SIM_API int simConfigure(const char *description);

/** Why the last refused description was refused ("" if none was); valid
 *  until the next simConfigure() or simReset(). */
SIM_API const char *simLastError(void);

/** Sets channel 1 or 2 of a device. Refuses a negative frequency,
 *  amplitude or noise, an unknown waveform and non-finite values. The duty
 *  cycle stays as it is. */
SIM_API int simSetSignal(uint32_t dev, int channel, const SimSignal *signal);
SIM_API int simGetSignal(uint32_t dev, int channel, SimSignal *signal);

/** The duty cycle of channel 1 or 2's square wave: the percentage of each
 *  period it is high, from the start of the period (its rising edge) to its
 *  falling edge; above 0 and below 100, 50 after simReset(). It is kept
 *  whatever the waveform and counts while the waveform is a square. Refuses
 *  other values. */
SIM_API int simSetDuty(uint32_t dev, int channel, double percent);
SIM_API int simGetDuty(uint32_t dev, int channel, double *percent);

/** Seed of every random value of a device. */
SIM_API int simSetSeed(uint32_t dev, uint64_t seed);

/** Instant mode (non-zero) or real time (0), for every device. */
SIM_API int simSetInstant(int instant);
/** Real time runs this many times faster than the wall clock (> 0). */
SIM_API int simSetClockFactor(double factor);

/** Devices 0..count-1 are present (count at most SIM_MAX_DEVICES). */
SIM_API int simSetDeviceCount(uint32_t count);
/** What drvQueryVariant() gives for the device (1 selects the alternative entries). */
SIM_API int simSetVariant(uint32_t dev, uint16_t variant);

/** @name Faults
 * @{ */
/** 0 makes the device vanish now (not found); 1 plugs it back in. */
SIM_API int simSetPresent(uint32_t dev, int present);
/** Non-zero: the trigger level never fires; forced triggers still do. */
SIM_API int simSetNoTrigger(uint32_t dev, int noTrigger);
/** The device vanishes right after its next `reads` reads; 0 cancels. */
SIM_API int simVanishAfterReads(uint32_t dev, uint32_t reads);
/** Every read of the device takes `milliseconds` longer (0: none; at most 60000). */
SIM_API int simSetSlowRead(uint32_t dev, uint32_t milliseconds);
/** @} */

/** What the device holds now. */
SIM_API int simGetStatus(uint32_t dev, SimStatus *status);

#ifdef __cplusplus
}
#endif

#endif /* DSOVESKUSB_SIM_H */
