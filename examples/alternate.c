/* Alternate trigger: the library switches the trigger between the channels
 * after every record, so each channel is shown from a record triggered on
 * itself. The result of the poll that delivered a record names the channel
 * it was triggered on: 1 for channel 2, 0 for channel 1 (the poll switched
 * the trigger to the other one before reading). The first record was started
 * before any switch and is not used.
 *
 *   alternate [TIMEOUT_SECONDS]      default 5 */
#include "example_scope.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static uint16_t raw[2][SDK_RECORD_32K];
static uint16_t own[2][SDK_RECORD_32K]; /* each channel from its own trigger */
static uint16_t expanded[2][SDK_RECORD_32K];

int main(int argc, char **argv) {
    const double timeout = argc > 1 ? atof(argv[1]) : 5.0;
    uint16_t *const ownPtr[2] = {own[0], own[1]};
    uint16_t *const expandedPtr[2] = {expanded[0], expanded[1]};
    int have[2] = {0, 0}, reads;
    ExampleScope s;
    ExamplePoll poll;

    exampleDefaults(&s, 0);
    s.acq.AlternateTrigger = 1;
    if (!exampleFind("alternate", s.dev)) return 1;
    exampleApply(&s, 0.0);

    poll = examplePoll(&s, raw[0], raw[1], timeout, 0);
    for (reads = 0; reads < 4 && !(have[0] && have[1]); ++reads) {
        if (poll.outcome != EXAMPLE_RECORD) break;
        poll = examplePoll(&s, raw[0], raw[1], timeout, 0);
        if (poll.outcome != EXAMPLE_RECORD || poll.result > 1) continue;
        memcpy(own[poll.result], raw[poll.result], sizeof raw[0]);
        have[poll.result] = 1;
        printf("a record triggered on channel %u%s\n", (unsigned)poll.result + 1,
               poll.forced ? " (forced)" : "");
    }
    if (poll.outcome != EXAMPLE_RECORD) return exampleNoRecord("alternate", &poll, timeout);
    if (!(have[0] && have[1])) {
        fprintf(stderr, "alternate: no record of each channel\n");
        return 1;
    }
    /* The library left the last source and channel mode in the settings;
     * the screen geometry depends on neither above time base 10. */
    exampleExpandAndPrint(&s, ownPtr, expandedPtr);
    return 0;
}
