/* The smallest complete capture: find the instrument, set it up, poll until a
 * record is read, print a few samples of each channel.
 *
 *   capture [DEVICE]
 *
 * Runs against whatever driver the library finds: the simulated instrument
 * installed beside it unless a real driver takes its place. */
#if !defined(_WIN32)
#define _POSIX_C_SOURCE 199309L /* clock_gettime, nanosleep */
#endif

#include "SDKVESKDLL.h"

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

/* A read fills 10240 entries per channel for RecordLength 10 and 32768
 * otherwise; these buffers take either. */
static uint16_t ch1[SDK_RECORD_32K];
static uint16_t ch2[SDK_RECORD_32K];

/* Entries a read never writes: 0..255 are the only codes that come out of it. */
#define NOT_READ 0xFFFFu

/* Give up on a record after this long, then ask whether the instrument is
 * still there. */
#define TIMEOUT_SECONDS 5.0

static void pauseMs(unsigned ms) {
#if defined(_WIN32)
    Sleep(ms);
#else
    struct timespec t;
    t.tv_sec = ms / 1000;
    t.tv_nsec = (long)(ms % 1000) * 1000000L;
    nanosleep(&t, NULL);
#endif
}

static double nowSeconds(void) {
#if defined(_WIN32)
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return (double)count.QuadPart / (double)frequency.QuadPart;
#else
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
#endif
}

int main(int argc, char **argv) {
    uint32_t dev = argc > 1 ? (uint32_t)strtoul(argv[1], NULL, 0) : 0;
    /* Time base 16 (1 ms/div), trigger in the middle of a 10K record. */
    AcquisitionSettings acq = {0, 2, 16, 50, 10, 0};
    /* Filters off, auto sweep, rising slope. */
    TriggerSettings trigger = {0, 0, 0, 0, 0};
    /* Both traces centred (a 0 V trace sits at code 256 - position), trigger
     * levels at mid-screen. */
    OffsetSettings offsets = {128, 128, 128, 128, 128};
    uint16_t ch1Voltage = 6, ch2Voltage = 6; /* voltage-range codes */
    uint16_t coupling = 1;
    double timePerDivision = 0.0, rate, start;
    int polls, i;

    if (!sdSearchDevice(dev)) {
        fprintf(stderr, "capture: no instrument %lu\n", (unsigned long)dev);
        return 1;
    }
    sdInitLevelRange(dev);

    /* A full setting, in the order the library's own procedures use. */
    sdSetVoltageAndCoupling(dev, ch1Voltage, ch2Voltage, coupling, coupling, acq.TriggerSource);
    sdSetOffset(dev, &offsets, ch1Voltage, ch2Voltage, acq.TriggerSource, 0);
    sdSetTriggerAndSampleRate(dev, trigger.TriggerSlope, &acq, trigger.TriggerFilter);
    sdSetFilt(dev, &trigger);
    sdCaptureStart(dev);
    sdTriggerEnabled(dev);

    /* One sdGetData call is one poll. Its result is 1 when nothing was read,
     * but also after a read in alternate trigger mode, so the sure sign of a
     * read is a buffer entry that the read overwrote. Auto sweep forces a
     * trigger after a few empty polls. A device that has gone answers every
     * poll as "nothing yet": after the timeout a fresh sdSearchDevice tells. */
    start = nowSeconds();
    for (polls = 1;; ++polls) {
        ch1[0] = NOT_READ;
        sdGetData(dev, ch1Voltage, ch2Voltage, ch1, ch2, &acq, &trigger, &offsets, 0, 0);
        if (ch1[0] != NOT_READ) break;
        if (nowSeconds() - start > TIMEOUT_SECONDS) {
            fprintf(stderr, "capture: %s\n",
                    sdSearchDevice(dev) == 1 ? "no record within the timeout"
                                             : "the instrument is gone");
            return 1;
        }
        pauseMs(1);
    }

    rate = sdDisplaySampling(1, 1, acq.TriggerSource, acq.TimeBase, 0, &timePerDivision);
    printf("captured after %d polls: time base %u (%g s/div, %g MS/s), %d samples per channel\n",
           polls, (unsigned)acq.TimeBase, timePerDivision, rate,
           acq.RecordLength == 10 ? SDK_RECORD_10K : SDK_RECORD_32K);
    /* The trigger sample sits 50 % into the record, at 5120; a division is
     * 1000 samples. */
    printf("index   ch1  ch2\n");
    for (i = -5; i <= 5; ++i) {
        int at = 5120 + 100 * i;
        printf("%5d  %4u %4u\n", at, (unsigned)ch1[at], (unsigned)ch2[at]);
    }
    return 0;
}
