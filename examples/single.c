/* Single sweep: the trigger is armed once; wait, with a timeout, for the one
 * record it captures, then measure what the screen shows of each channel.
 *
 *   single [TIMEOUT_SECONDS]      default 5 */
#include "example_scope.h"

#include <stdio.h>
#include <stdlib.h>

static uint16_t raw[2][SDK_RECORD_32K];
static uint16_t expanded[2][SDK_RECORD_32K];

int main(int argc, char **argv) {
    const double timeout = argc > 1 ? atof(argv[1]) : 5.0;
    uint16_t *const rawPtr[2] = {raw[0], raw[1]};
    uint16_t *const expandedPtr[2] = {expanded[0], expanded[1]};
    ExampleScope s;
    ExamplePoll poll;

    exampleDefaults(&s, 0);
    s.trigger.TriggerSweep = 2; /* single: no re-arming after the record */
    if (!exampleFind("single", s.dev)) return 1;
    exampleApply(&s, 0.0);

    /* singleArmed 0: a poll that finds no trigger leaves the trigger alone. */
    poll = examplePoll(&s, raw[0], raw[1], timeout, 0);
    if (poll.outcome != EXAMPLE_RECORD) return exampleNoRecord("single", &poll, timeout);
    printf("single sweep: one record, triggered on channel 1 at 0 V rising\n");
    exampleExpandAndPrint(&s, rawPtr, expandedPtr);
    return 0;
}
