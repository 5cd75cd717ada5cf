/* Autoset and apply: sdAutoset() chooses each channel's range and a time-base
 * setting; sduAutosetTimeBase() turns its result into the time base to apply
 * (the trigger channel's setting + 1, at most 19). The ranges and the offsets
 * sdAutoset() wrote are applied as they are.
 *
 *   autoset [TRIGGER_CHANNEL [TIMEOUT_SECONDS]]      default 1, 5 s */
#include "example_scope.h"

#include <stdio.h>
#include <stdlib.h>

static uint16_t raw[2][SDK_RECORD_32K];
static uint16_t expanded[2][SDK_RECORD_32K];

int main(int argc, char **argv) {
    const uint16_t source = argc > 1 && atoi(argv[1]) == 2 ? 1 : 0;
    const double timeout = argc > 2 ? atof(argv[2]) : 5.0;
    uint16_t *const rawPtr[2] = {raw[0], raw[1]};
    uint16_t *const expandedPtr[2] = {expanded[0], expanded[1]};
    AutosetSettings result = {0, 0, 0, 0, 0, 0, 0, 1, 1}; /* both on, neither grounded */
    ExampleScope s;
    ExamplePoll poll;

    exampleDefaults(&s, 0);
    if (!exampleFind("autoset", s.dev)) return 1;
    sdAutoset(s.dev, &s.acq, &result, &s.trigger, &s.offsets, 0);

    s.voltage[0] = result.Ch1Voltage;
    s.voltage[1] = result.Ch2Voltage;
    s.acq.TimeBase = sduAutosetTimeBase(&result, source);
    /* sdAutoset() leaves its trial values in these. */
    s.acq.TriggerSource = source;
    s.acq.ChannelMode = 2;
    s.acq.TriggerPosition = 50;
    printf("autoset: channel 1 %g V/div%s, channel 2 %g V/div%s, settings %u/%u, applied time "
           "base %u\n",
           sduVoltsPerDivision(result.Ch1Voltage), result.Ch1Enabled ? "" : " (no signal)",
           sduVoltsPerDivision(result.Ch2Voltage), result.Ch2Enabled ? "" : " (no signal)",
           (unsigned)result.Ch1TimeBase, (unsigned)result.Ch2TimeBase, (unsigned)s.acq.TimeBase);
    exampleApply(&s, 0.0);
    poll = examplePoll(&s, raw[0], raw[1], timeout, 0);
    if (poll.outcome != EXAMPLE_RECORD) return exampleNoRecord("autoset", &poll, timeout);
    exampleExpandAndPrint(&s, rawPtr, expandedPtr);
    return 0;
}
