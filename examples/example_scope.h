/* What the examples share: finding the instrument, applying a setting in the
 * order the library's own procedures use, the poll loop of the guide (with a
 * timeout, telling a delivered record, a forced one and a device that has
 * gone), printing a channel's measures, and a drawing target in memory. */
#ifndef EXAMPLE_SCOPE_H
#define EXAMPLE_SCOPE_H

#include "SDKVESKDLL.h"
#include "SDKVESKDLL_units.h"

/* The settings a program keeps for one instrument. */
typedef struct ExampleScope {
    uint32_t dev;
    AcquisitionSettings acq;
    TriggerSettings trigger;
    OffsetSettings offsets;
    uint16_t voltage[2];  /* voltage-range codes */
    uint16_t coupling[2]; /* SDU_COUPLING_* */
} ExampleScope;

/* Both channels centred, DC coupled, 1 V/div; auto sweep, rising slope, a
 * 10K record at time base 16 (1 ms/div), the trigger on channel 1 at 0 V in
 * the middle of the record. */
void exampleDefaults(ExampleScope *s, uint32_t dev);

/* sdSearchDevice() and sdInitLevelRange(); 0 (with a message) when the
 * instrument is not there. */
int exampleFind(const char *program, uint32_t dev);

/* Sets the trigger levels for `levelVolts` on each channel, then sends the
 * whole setting and starts a capture. */
void exampleApply(ExampleScope *s, double levelVolts);

typedef enum ExamplePollOutcome {
    EXAMPLE_RECORD,  /* a poll delivered a record */
    EXAMPLE_TIMEOUT, /* none within the timeout; the instrument still answers */
    EXAMPLE_GONE     /* none, and a fresh sdSearchDevice() finds no instrument */
} ExamplePollOutcome;

typedef struct ExamplePoll {
    ExamplePollOutcome outcome;
    uint16_t result; /* sdGetData()'s result on the delivering poll */
    uint32_t polls;  /* polls before it that delivered nothing */
    int forced;      /* auto sweep had begun forcing triggers (sduAutoSweepLimit()) */
} ExamplePoll;

/* Polls until a record is delivered into ch1/ch2 (each at least the record's
 * length) or `timeoutSeconds` pass. `singleArmed` as sdGetData() takes it. */
ExamplePoll examplePoll(ExampleScope *s, uint16_t *ch1, uint16_t *ch2, double timeoutSeconds,
                        uint16_t singleArmed);

/* Prints why examplePoll() gave no record; returns the exit status (1). */
int exampleNoRecord(const char *program, const ExamplePoll *poll, double timeoutSeconds);

/* Measures `count` codes of a channel, `interval` seconds apart, and prints
 *   LABEL: frequency F Hz, period P s, peak-to-peak V V, mean M V, rms R V[, clipped]
 * Returns sduMeasure()'s result. */
int examplePrintMeasures(const char *label, const uint16_t *record, uint32_t count, double interval,
                         uint16_t voltageCode, uint16_t position);

/* Measures what the screen shows of an expanded record (sduScreenWindow()). */
int examplePrintScreenMeasures(const char *label, const ExampleScope *s, const uint16_t *expanded,
                               int channel);

/* Expands both channels' records (sin(x)/x at the fastest time bases) and
 * prints the time base and the measures of what the screen shows of each. */
void exampleExpandAndPrint(const ExampleScope *s, uint16_t *const raw[2],
                           uint16_t *const expanded[2]);

/* Seconds on a monotonic clock, and a pause. */
double exampleNow(void);
void examplePause(unsigned milliseconds);

/* A drawing target in memory of width x height pixels: a raster surface of
 * the SDK's own natively, a GDI memory bitmap on Windows. 0 when none. */
typedef struct ExampleCanvas ExampleCanvas;
ExampleCanvas *exampleCanvasCreate(int width, int height);
SdkDeviceContext exampleCanvasContext(ExampleCanvas *canvas);
/* On Windows the bitmap's pixels, top row first, 4 bytes (B, G, R, 0) each;
 * natively NULL (the surface writes PNG itself). */
void *exampleCanvasBits(ExampleCanvas *canvas);
void exampleCanvasDestroy(ExampleCanvas *canvas);

#endif /* EXAMPLE_SCOPE_H */
