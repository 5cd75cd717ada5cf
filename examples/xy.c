/* XY mode: channel 1 across against channel 2 up. Captures a record, takes
 * 501 evenly spaced points of what the screen shows of each channel and draws
 * them with sdDisplayDataXYMode() on a drawing target in memory, then prints
 * each axis's measures.
 *
 *   xy [TIMEOUT_SECONDS]      default 5 */
#include "example_scope.h"

#include <stdio.h>
#include <stdlib.h>

#define WIDTH 400
#define HEIGHT 320

static uint16_t raw[2][SDK_RECORD_32K];
static uint16_t expanded[2][SDK_RECORD_32K];
static uint16_t points[2][SDK_ROLL_LENGTH];

int main(int argc, char **argv) {
    const double timeout = argc > 1 ? atof(argv[1]) : 5.0;
    uint16_t *const rawPtr[2] = {raw[0], raw[1]};
    uint16_t *const expandedPtr[2] = {expanded[0], expanded[1]};
    PanelRect panel = {WIDTH, HEIGHT, 0, 0, 0, 0};
    uint32_t first = 0, count = 0, n;
    ExampleCanvas *canvas;
    ExampleScope s;
    ExamplePoll poll;
    int c;

    exampleDefaults(&s, 0);
    if (!exampleFind("xy", s.dev)) return 1;
    exampleApply(&s, 0.0);
    poll = examplePoll(&s, raw[0], raw[1], timeout, 0);
    if (poll.outcome != EXAMPLE_RECORD) return exampleNoRecord("xy", &poll, timeout);
    exampleExpandAndPrint(&s, rawPtr, expandedPtr);

    sduScreenWindow(&s.acq, &first, &count);
    for (c = 0; c < 2; ++c)
        for (n = 0; n < SDK_ROLL_LENGTH; ++n)
            points[c][n] = expanded[c][first + n * (count - 1) / (SDK_ROLL_LENGTH - 1)];
    canvas = exampleCanvasCreate(WIDTH, HEIGHT);
    if (!canvas) {
        fprintf(stderr, "xy: no drawing target\n");
        return 1;
    }
    sdMainPanelDrawGrid(exampleCanvasContext(canvas), &panel);
    sdDisplayDataXYMode(exampleCanvasContext(canvas), &panel, 1, points[0], points[1]);
    exampleCanvasDestroy(canvas);
    examplePrintMeasures("x (channel 1)", points[0], SDK_ROLL_LENGTH,
                         sduSampleInterval(&s.acq, SDU_EXPANDED_RECORD) * (count - 1) /
                             (SDK_ROLL_LENGTH - 1),
                         s.voltage[0], s.offsets.Ch1Position);
    examplePrintMeasures("y (channel 2)", points[1], SDK_ROLL_LENGTH,
                         sduSampleInterval(&s.acq, SDU_EXPANDED_RECORD) * (count - 1) /
                             (SDK_ROLL_LENGTH - 1),
                         s.voltage[1], s.offsets.Ch2Position);
    return 0;
}
