/* The road of one capture, from the instrument to a picture of the screen:
 * find the instrument, let autoset choose the ranges and the time base, apply
 * them, poll until a record is read, expand each channel for its time base,
 * reduce it to the 250 screen columns, draw the grid and both traces.
 *
 *   draw [OUTPUT]      default screen.png natively, screen.bmp on Windows
 *
 * Natively the drawing goes to a raster surface of the SDK's own, written as
 * PNG; on Windows to a GDI memory bitmap, written as BMP. */
#if !defined(_WIN32)
#define _POSIX_C_SOURCE 199309L /* nanosleep */
#endif

#include "SDKVESKDLL.h"
#if !defined(_WIN32)
#include "SDKVESKDLL_surface.h"
#endif

#include <stdio.h>
#include <string.h>
#include <time.h>

#define WIDTH 520
#define HEIGHT 420
#define NOT_READ 0xFFFFu

static uint16_t raw[2][SDK_RECORD_32K];
static uint16_t expanded[2][SDK_RECORD_32K];
static uint16_t display[2][SDK_DISPLAY_LENGTH];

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

/* ------------------------------------------------------------ the capture */

struct Setup {
    uint32_t dev;
    AcquisitionSettings acq;
    TriggerSettings trigger;
    OffsetSettings offsets;
    AutosetSettings autoset;
};

/* Autoset tries the ranges and time bases; its choice is applied as the
 * library's own procedures apply a setting. */
static void autosetAndApply(struct Setup *s) {
    memset(&s->autoset, 0, sizeof s->autoset);
    s->autoset.Ch1Enabled = 1;
    s->autoset.Ch2Enabled = 1;
    sdAutoset(s->dev, &s->acq, &s->autoset, &s->trigger, &s->offsets, 0);

    /* Trigger on channel 1 at the time base it asked for (channel 2's if
     * channel 1 showed no signal), with the trigger in the middle. */
    s->acq.TriggerSource = s->autoset.Ch1Enabled ? 0 : 1;
    s->acq.TimeBase = s->autoset.Ch1Enabled ? s->autoset.Ch1TimeBase : s->autoset.Ch2TimeBase;
    s->acq.TriggerPosition = 50;
    sdSetVoltageAndCoupling(s->dev, s->autoset.Ch1Voltage, s->autoset.Ch2Voltage, 1, 1,
                            s->acq.TriggerSource);
    sdSetOffset(s->dev, &s->offsets, s->autoset.Ch1Voltage, s->autoset.Ch2Voltage,
                s->acq.TriggerSource, 0);
    sdSetTriggerAndSampleRate(s->dev, s->trigger.TriggerSlope, &s->acq, s->trigger.TriggerFilter);
    sdSetFilt(s->dev, &s->trigger);
    sdCaptureStart(s->dev);
    sdTriggerEnabled(s->dev);
}

/* Polls until a read has overwritten the buffers (see capture.c). */
static int pollUntilRead(struct Setup *s) {
    int polls;
    raw[0][0] = NOT_READ;
    for (polls = 0; polls < 10000 && raw[0][0] == NOT_READ; ++polls) {
        sdGetData(s->dev, s->autoset.Ch1Voltage, s->autoset.Ch2Voltage, raw[0], raw[1], &s->acq,
                  &s->trigger, &s->offsets, 0, 0);
        if (raw[0][0] == NOT_READ) pauseMs(1);
    }
    return raw[0][0] != NOT_READ;
}

/* Expansion (interpolation at the fast time bases, a copy at the others),
 * then decimation to 250 (min, max) columns. */
static void toDisplayRecords(struct Setup *s) {
    int ch;
    for (ch = 0; ch < 2; ++ch) {
        sdChannelDataBuffer(&s->acq, 1 /* sin(x)/x */, expanded[ch], raw[ch]);
        sdGetDisplayData(&s->acq, display[ch], expanded[ch]);
    }
}

/* ---------------------------------------------------------------- drawing */

static void drawScreen(SdkDeviceContext dc) {
    PanelRect panel = {WIDTH, HEIGHT, 10, 10, 10, 10}; /* 50 x 50 pixel divisions */
    TraceColor ch1Color = {255, 230, 0}, ch2Color = {0, 200, 255};
    sdMainPanelDrawGrid(dc, &panel);
    sdDisplayData(dc, &panel, 1 /* lines */, display[0], &ch1Color);
    sdDisplayData(dc, &panel, 1, display[1], &ch2Color);
}

#if defined(_WIN32)
/* A 32-bit top-down DIB section on a memory DC, written as a BMP file. */
static int drawToFile(const char *path) {
    BITMAPINFO info;
    BITMAPFILEHEADER file;
    void *bits = NULL;
    HDC dc = CreateCompatibleDC(NULL);
    HBITMAP bitmap;
    HGDIOBJ displaced;
    FILE *out;
    int ok;

    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = WIDTH;
    info.bmiHeader.biHeight = -HEIGHT;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    if (!dc) return 0;
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    if (!bitmap) {
        DeleteDC(dc);
        return 0;
    }
    displaced = SelectObject(dc, bitmap);
    drawScreen(dc);
    GdiFlush();

    memset(&file, 0, sizeof file);
    file.bfType = 0x4D42; /* "BM" */
    file.bfOffBits = sizeof file + sizeof info.bmiHeader;
    file.bfSize = file.bfOffBits + WIDTH * HEIGHT * 4;
    out = fopen(path, "wb");
    ok = out && fwrite(&file, sizeof file, 1, out) == 1 &&
         fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out) == 1 &&
         fwrite(bits, (size_t)WIDTH * HEIGHT * 4, 1, out) == 1;
    if (out && fclose(out) != 0) ok = 0;

    SelectObject(dc, displaced);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return ok;
}
#else
static int drawToFile(const char *path) {
    SdkSurface *surface = sdkSurfaceCreateRaster(WIDTH, HEIGHT);
    int ok;
    if (!surface) return 0;
    drawScreen(surface);
    ok = sdkSurfaceWritePng(surface, path);
    sdkSurfaceDestroy(surface);
    return ok;
}
#endif

int main(int argc, char **argv) {
#if defined(_WIN32)
    const char *path = argc > 1 ? argv[1] : "screen.bmp";
#else
    const char *path = argc > 1 ? argv[1] : "screen.png";
#endif
    /* Starting point: auto sweep, 10K records; autoset sets the rest. */
    struct Setup s = {0,
                      {0, 2, 12, 50, 10, 0},
                      {0, 0, 0, 0, 0},
                      {128, 128, 128, 128, 128},
                      {0, 0, 0, 0, 0, 0, 0, 0, 0}};
    double timePerDivision = 0.0;

    if (!sdSearchDevice(s.dev)) {
        fprintf(stderr, "draw: no instrument %lu\n", (unsigned long)s.dev);
        return 1;
    }
    sdInitLevelRange(s.dev);
    autosetAndApply(&s);
    if (!pollUntilRead(&s)) {
        fprintf(stderr, "draw: no record\n");
        return 1;
    }
    toDisplayRecords(&s);
    if (!drawToFile(path)) {
        fprintf(stderr, "draw: cannot write %s\n", path);
        return 1;
    }
    sdDisplaySampling(1, 1, s.acq.TriggerSource, s.acq.TimeBase, 0, &timePerDivision);
    printf("autoset: ch1 range %u, ch2 range %u, time base %u (%g s/div)\n",
           (unsigned)s.autoset.Ch1Voltage, (unsigned)s.autoset.Ch2Voltage, (unsigned)s.acq.TimeBase,
           timePerDivision);
    printf("wrote %s (%d x %d)\n", path, WIDTH, HEIGHT);
    return 0;
}
