/* Normal sweep: every record waits for a trigger; none comes without one. Takes
 * three records, each within a timeout, and tells a timeout (no trigger: the
 * level is never crossed) from an instrument that has gone.
 *
 *   normal [TIMEOUT_SECONDS [LEVEL_VOLTS]]     default 2 s, 0 V */
#include "example_scope.h"

#include <stdio.h>
#include <stdlib.h>

#define RECORDS 3

static uint16_t raw[2][SDK_RECORD_32K];
static uint16_t expanded[2][SDK_RECORD_32K];

int main(int argc, char **argv) {
    const double timeout = argc > 1 ? atof(argv[1]) : 2.0;
    const double level = argc > 2 ? atof(argv[2]) : 0.0;
    uint16_t *const rawPtr[2] = {raw[0], raw[1]};
    uint16_t *const expandedPtr[2] = {expanded[0], expanded[1]};
    ExampleScope s;
    int n;

    exampleDefaults(&s, 0);
    s.trigger.TriggerSweep = 1; /* normal: never forced */
    if (!exampleFind("normal", s.dev)) return 1;
    exampleApply(&s, level);

    for (n = 1; n <= RECORDS; ++n) {
        const ExamplePoll poll = examplePoll(&s, raw[0], raw[1], timeout, 0);
        if (poll.outcome != EXAMPLE_RECORD) return exampleNoRecord("normal", &poll, timeout);
        printf("record %d: triggered at %g V after %lu empty polls\n", n, level,
               (unsigned long)poll.polls);
    }
    exampleExpandAndPrint(&s, rawPtr, expandedPtr);
    return 0;
}
