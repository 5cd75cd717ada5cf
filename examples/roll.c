/* Roll mode: sdGetScrollData() instead of the poll, called as often as the
 * program likes with its own clock; each step, one every fiftieth of a
 * division, appends one sample per channel at index 500 of a 501-entry roll
 * record. After 501 steps the roll records hold ten divisions, samples
 * DivisionTime * 0.02 apart.
 *
 *   roll [TIMEOUT_SECONDS]      default 10 */
#include "example_scope.h"

#include <stdio.h>
#include <stdlib.h>

static uint16_t raw[2][SDK_RECORD_32K];
static uint16_t rolled[2][SDK_ROLL_LENGTH];

int main(int argc, char **argv) {
    const double timeout = argc > 1 ? atof(argv[1]) : 10.0;
    ExampleScope s;
    RollTiming timing = {0, 0, 0, 0};
    double start, pace;
    unsigned steps = 0;

    exampleDefaults(&s, 0);
    s.acq.TimeBase = 19; /* 10 ms/div: the screen spans 100 ms */
    if (!exampleFind("roll", s.dev)) return 1;
    exampleApply(&s, 0.0);

    timing.DivisionTime = sduSecondsPerDivision(s.acq.TimeBase); /* seconds: our clock's unit */
    pace = timing.DivisionTime * 0.02;
    start = exampleNow();
    /* The first call starts the clock; each later call steps when due. */
    while (steps < SDK_ROLL_LENGTH) {
        const int running = timing.Started == 1.0;
        const double before = timing.LastStepTime;
        timing.CurrentTime = exampleNow() - start;
        sdGetScrollData(s.dev, &s.acq, &s.offsets, &timing, 0, 0, raw[0], raw[1], rolled[0],
                        rolled[1], 0, 0, 0);
        if (running && timing.LastStepTime != before) ++steps;
        if (timing.CurrentTime > timeout) {
            if (sdSearchDevice(s.dev) != 1) {
                fprintf(stderr, "roll: the instrument is gone\n");
            } else {
                fprintf(stderr, "roll: %u steps within %g s\n", steps, timeout);
            }
            return 1;
        }
    }
    printf("roll: %u steps, %g s apart, the record spans %g s\n", steps, pace,
           pace * (SDK_ROLL_LENGTH - 1));
    examplePrintMeasures("channel 1", rolled[0], SDK_ROLL_LENGTH, pace, s.voltage[0],
                         s.offsets.Ch1Position);
    examplePrintMeasures("channel 2", rolled[1], SDK_ROLL_LENGTH, pace, s.voltage[1],
                         s.offsets.Ch2Position);
    return 0;
}
