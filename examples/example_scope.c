#if !defined(_WIN32)
#define _POSIX_C_SOURCE 199309L /* clock_gettime, nanosleep */
#endif

#include "example_scope.h"

#if !defined(_WIN32)
#include "SDKVESKDLL_surface.h"
#endif

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* Entry 0 of channel 1 before a poll: a read writes codes 0..255 only. */
#define NOT_READ 0xFFFFu

void exampleDefaults(ExampleScope *s, uint32_t dev) {
    memset(s, 0, sizeof *s);
    s->dev = dev;
    s->acq.TriggerSource = 0;
    s->acq.ChannelMode = 2;
    s->acq.TimeBase = 16;
    s->acq.TriggerPosition = 50;
    s->acq.RecordLength = 10;
    s->offsets.Ch1Position = 128;
    s->offsets.Ch2Position = 128;
    s->offsets.ExtTriggerLevel = 128;
    s->voltage[0] = s->voltage[1] = 6;
    s->coupling[0] = s->coupling[1] = SDU_COUPLING_DC;
}

int exampleFind(const char *program, uint32_t dev) {
    if (sdSearchDevice(dev) != 1) {
        fprintf(stderr, "%s: no instrument %lu\n", program, (unsigned long)dev);
        return 0;
    }
    sdInitLevelRange(dev);
    return 1;
}

void exampleApply(ExampleScope *s, double levelVolts) {
    s->offsets.Ch1TriggerLevel = sduTriggerLevel(levelVolts, s->voltage[0], s->offsets.Ch1Position);
    s->offsets.Ch2TriggerLevel = sduTriggerLevel(levelVolts, s->voltage[1], s->offsets.Ch2Position);
    sdSetVoltageAndCoupling(s->dev, s->voltage[0], s->voltage[1], s->coupling[0], s->coupling[1],
                            s->acq.TriggerSource);
    sdSetOffset(s->dev, &s->offsets, s->voltage[0], s->voltage[1], s->acq.TriggerSource, 0);
    sdSetTriggerAndSampleRate(s->dev, s->trigger.TriggerSlope, &s->acq, s->trigger.TriggerFilter);
    sdSetFilt(s->dev, &s->trigger);
    sdCaptureStart(s->dev);
    sdTriggerEnabled(s->dev);
}

ExamplePoll examplePoll(ExampleScope *s, uint16_t *ch1, uint16_t *ch2, double timeoutSeconds,
                        uint16_t singleArmed) {
    const double start = exampleNow();
    ExamplePoll poll;
    memset(&poll, 0, sizeof poll);
    for (;;) {
        ch1[0] = NOT_READ;
        poll.result = sdGetData(s->dev, s->voltage[0], s->voltage[1], ch1, ch2, &s->acq,
                                &s->trigger, &s->offsets, 0, singleArmed);
        if (ch1[0] != NOT_READ) {
            poll.outcome = EXAMPLE_RECORD;
            poll.forced = s->trigger.TriggerSweep == 0 && poll.polls > sduAutoSweepLimit(&s->acq);
            return poll;
        }
        if (exampleNow() - start > timeoutSeconds) {
            poll.outcome = sdSearchDevice(s->dev) == 1 ? EXAMPLE_TIMEOUT : EXAMPLE_GONE;
            return poll;
        }
        ++poll.polls;
        examplePause(1);
    }
}

int exampleNoRecord(const char *program, const ExamplePoll *poll, double timeoutSeconds) {
    if (poll->outcome == EXAMPLE_GONE)
        fprintf(stderr, "%s: the instrument is gone\n", program);
    else
        fprintf(stderr, "%s: no record within %g s\n", program, timeoutSeconds);
    return 1;
}

int examplePrintMeasures(const char *label, const uint16_t *record, uint32_t count, double interval,
                         uint16_t voltageCode, uint16_t position) {
    SduMeasures m;
    if (!sduMeasure(record, count, interval, voltageCode, position, &m)) return 0;
    printf("%s: frequency %.6g Hz, period %.6g s, peak-to-peak %.4g V, mean %.4g V, rms %.4g V%s\n",
           label, m.Frequency, m.Period, m.PeakToPeak, m.Mean, m.Rms,
           m.ClippedLow || m.ClippedHigh ? ", clipped" : "");
    return 1;
}

int examplePrintScreenMeasures(const char *label, const ExampleScope *s, const uint16_t *expanded,
                               int channel) {
    uint32_t first = 0, count = 0;
    sduScreenWindow(&s->acq, &first, &count);
    return examplePrintMeasures(
        label, expanded + first, count, sduSampleInterval(&s->acq, SDU_EXPANDED_RECORD),
        s->voltage[channel], channel == 0 ? s->offsets.Ch1Position : s->offsets.Ch2Position);
}

void exampleExpandAndPrint(const ExampleScope *s, uint16_t *const raw[2],
                           uint16_t *const expanded[2]) {
    AcquisitionSettings acq = s->acq;
    int c;
    printf("time base %u: %g s/div, screen entries %g s apart, the screen spans %g s\n",
           (unsigned)acq.TimeBase, sduSecondsPerDivision(acq.TimeBase),
           sduSampleInterval(&acq, SDU_EXPANDED_RECORD),
           SDU_HORIZONTAL_DIVISIONS * sduSecondsPerDivision(acq.TimeBase));
    for (c = 0; c < 2; ++c) {
        sdChannelDataBuffer(&acq, 1, expanded[c], raw[c]);
        examplePrintScreenMeasures(c == 0 ? "channel 1" : "channel 2", s, expanded[c], c);
    }
}

#if defined(_WIN32)
double exampleNow(void) {
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return (double)count.QuadPart / (double)frequency.QuadPart;
}

void examplePause(unsigned milliseconds) { Sleep(milliseconds); }

struct ExampleCanvas {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ displaced;
    void *bits;
};

ExampleCanvas *exampleCanvasCreate(int width, int height) {
    BITMAPINFO info;
    ExampleCanvas *c = (ExampleCanvas *)calloc(1, sizeof *c);
    if (!c) return NULL;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    c->dc = CreateCompatibleDC(NULL);
    if (c->dc) c->bitmap = CreateDIBSection(c->dc, &info, DIB_RGB_COLORS, &c->bits, NULL, 0);
    if (!c->bitmap) {
        exampleCanvasDestroy(c);
        return NULL;
    }
    c->displaced = SelectObject(c->dc, c->bitmap);
    return c;
}

SdkDeviceContext exampleCanvasContext(ExampleCanvas *canvas) { return canvas->dc; }

void *exampleCanvasBits(ExampleCanvas *canvas) { return canvas->bits; }

void exampleCanvasDestroy(ExampleCanvas *canvas) {
    if (!canvas) return;
    if (canvas->displaced) SelectObject(canvas->dc, canvas->displaced);
    if (canvas->bitmap) DeleteObject(canvas->bitmap);
    if (canvas->dc) DeleteDC(canvas->dc);
    free(canvas);
}
#else
double exampleNow(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

void examplePause(unsigned milliseconds) {
    struct timespec t;
    t.tv_sec = milliseconds / 1000;
    t.tv_nsec = (long)(milliseconds % 1000) * 1000000L;
    nanosleep(&t, NULL);
}

struct ExampleCanvas {
    SdkSurface *surface;
};

ExampleCanvas *exampleCanvasCreate(int width, int height) {
    ExampleCanvas *c = (ExampleCanvas *)calloc(1, sizeof *c);
    if (!c) return NULL;
    c->surface = sdkSurfaceCreateRaster(width, height);
    if (!c->surface) {
        free(c);
        return NULL;
    }
    return c;
}

SdkDeviceContext exampleCanvasContext(ExampleCanvas *canvas) { return canvas->surface; }

void *exampleCanvasBits(ExampleCanvas *canvas) {
    (void)canvas;
    return NULL;
}

void exampleCanvasDestroy(ExampleCanvas *canvas) {
    if (!canvas) return;
    sdkSurfaceDestroy(canvas->surface);
    free(canvas);
}
#endif
