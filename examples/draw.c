/* The road of one capture, from the instrument to a picture of the screen:
 * find the instrument, let autoset choose the ranges and the time base, apply
 * them, poll until a record is read, expand each channel for its time base,
 * reduce it to the 250 screen columns, draw the grid and both traces, and
 * print what the screen shows of each channel.
 *
 *   draw [OUTPUT]      default screen.png natively, screen.bmp on Windows
 *
 * Natively the drawing goes to a raster surface of the SDK's own, written as
 * PNG; on Windows to a GDI memory bitmap, written as BMP. */
#include "example_scope.h"
#if !defined(_WIN32)
#include "SDKVESKDLL_surface.h"
#endif

#include <stdio.h>
#include <string.h>

#define WIDTH 520
#define HEIGHT 420
#define TIMEOUT_SECONDS 5.0

static uint16_t raw[2][SDK_RECORD_32K];
static uint16_t expanded[2][SDK_RECORD_32K];
static uint16_t display[2][SDK_DISPLAY_LENGTH];

/* ------------------------------------------------------------ the capture */

/* Autoset tries the ranges and time bases; its choice is applied by the
 * rule of sduAutosetTimeBase(), triggered on channel 1 (channel 2 when
 * channel 1 showed no signal), with the trigger in the middle. */
static void autosetAndApply(ExampleScope *s, AutosetSettings *result) {
    memset(result, 0, sizeof *result);
    result->Ch1Enabled = 1;
    result->Ch2Enabled = 1;
    sdAutoset(s->dev, &s->acq, result, &s->trigger, &s->offsets, 0);
    s->voltage[0] = result->Ch1Voltage;
    s->voltage[1] = result->Ch2Voltage;
    s->acq.TriggerSource = result->Ch1Enabled ? 0 : 1;
    s->acq.TimeBase = sduAutosetTimeBase(result, s->acq.TriggerSource);
    s->acq.ChannelMode = 2;
    s->acq.TriggerPosition = 50;
    exampleApply(s, 0.0);
}

/* Expansion (interpolation at the fast time bases, a copy at the others),
 * then decimation to 250 (min, max) columns. */
static void toDisplayRecords(ExampleScope *s) {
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
/* The canvas's 32-bit top-down DIB section, written as a BMP file. */
static int writePicture(ExampleCanvas *canvas, const char *path) {
    BITMAPINFOHEADER header;
    BITMAPFILEHEADER file;
    FILE *out;
    int ok;

    GdiFlush();
    memset(&header, 0, sizeof header);
    header.biSize = sizeof header;
    header.biWidth = WIDTH;
    header.biHeight = -HEIGHT;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    memset(&file, 0, sizeof file);
    file.bfType = 0x4D42; /* "BM" */
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + WIDTH * HEIGHT * 4;
    out = fopen(path, "wb");
    ok = out && fwrite(&file, sizeof file, 1, out) == 1 &&
         fwrite(&header, sizeof header, 1, out) == 1 &&
         fwrite(exampleCanvasBits(canvas), (size_t)WIDTH * HEIGHT * 4, 1, out) == 1;
    if (out && fclose(out) != 0) ok = 0;
    return ok;
}
#else
/* The raster surface, written as PNG. */
static int writePicture(ExampleCanvas *canvas, const char *path) {
    return sdkSurfaceWritePng(exampleCanvasContext(canvas), path);
}
#endif

static int drawToFile(const char *path) {
    ExampleCanvas *canvas = exampleCanvasCreate(WIDTH, HEIGHT);
    int ok;
    if (!canvas) return 0;
    drawScreen(exampleCanvasContext(canvas));
    ok = writePicture(canvas, path);
    exampleCanvasDestroy(canvas);
    return ok;
}

int main(int argc, char **argv) {
#if defined(_WIN32)
    const char *path = argc > 1 ? argv[1] : "screen.bmp";
#else
    const char *path = argc > 1 ? argv[1] : "screen.png";
#endif
    /* Starting point: auto sweep, 10K records; autoset sets the rest. */
    ExampleScope s;
    AutosetSettings result;
    ExamplePoll poll;
    double timePerDivision = 0.0;

    exampleDefaults(&s, 0);
    if (!exampleFind("draw", s.dev)) return 1;
    autosetAndApply(&s, &result);
    poll = examplePoll(&s, raw[0], raw[1], TIMEOUT_SECONDS, 0);
    if (poll.outcome != EXAMPLE_RECORD) return exampleNoRecord("draw", &poll, TIMEOUT_SECONDS);
    toDisplayRecords(&s);
    if (!drawToFile(path)) {
        fprintf(stderr, "draw: cannot write %s\n", path);
        return 1;
    }
    sdDisplaySampling(1, 1, s.acq.TriggerSource, s.acq.TimeBase, 0, &timePerDivision);
    printf("autoset: ch1 range %u, ch2 range %u, time base %u (%g s/div)\n",
           (unsigned)result.Ch1Voltage, (unsigned)result.Ch2Voltage, (unsigned)s.acq.TimeBase,
           timePerDivision);
    examplePrintScreenMeasures("channel 1", &s, expanded[0], 0);
    examplePrintScreenMeasures("channel 2", &s, expanded[1], 1);
    printf("wrote %s (%d x %d)\n", path, WIDTH, HEIGHT);
    return 0;
}
