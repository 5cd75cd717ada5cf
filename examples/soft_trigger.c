/* Software trigger on a 32K record: the library finds a level crossing in
 * channel 1's record and cuts the 10240 entries around it; channel 2 is cut
 * at the same index. The cut entries keep the 32K record's spacing: 2000 a
 * division at time base 14, twice as close as the rate sdDisplaySampling()
 * reports (which is the 10K record's).
 *
 *   soft_trigger [TIMEOUT_SECONDS [LEVEL_VOLTS]]      default 5 s, 0 V */
#include "example_scope.h"

#include <stdio.h>
#include <stdlib.h>

static uint16_t raw[2][SDK_RECORD_32K];

int main(int argc, char **argv) {
    const double timeout = argc > 1 ? atof(argv[1]) : 5.0;
    const double level = argc > 2 ? atof(argv[2]) : 0.0;
    ExampleScope s;
    ExamplePoll poll;
    double interval;
    uint16_t index;
    uint32_t at;

    exampleDefaults(&s, 0);
    s.acq.TimeBase = 14; /* 200 us/div */
    s.acq.RecordLength = 32;
    s.acq.TriggerPosition = 20;
    if (!exampleFind("soft_trigger", s.dev)) return 1;
    exampleApply(&s, level);
    poll = examplePoll(&s, raw[0], raw[1], timeout, 0);
    if (poll.outcome != EXAMPLE_RECORD) return exampleNoRecord("soft_trigger", &poll, timeout);

    /* Above time base 10 the expanded record is the raw one: align in place.
     * The level is the trigger level word, rising slope. */
    index = sdSoftFindTriggerPoint(s.acq.TriggerPosition, 0, s.offsets.Ch1TriggerLevel, 0, raw[0]);
    sdSoftFindTriggerPointCopy(s.acq.TriggerPosition, index, raw[1]);
    interval = sduSampleInterval(&s.acq, SDU_RAW_RECORD);
    at = (uint32_t)(s.acq.TriggerPosition * 102.4); /* the crossing's place in the cut */
    printf("crossing at entry %u of the 32K record (%g s from its start), now at entry %lu; "
           "entries %g s apart, the 10240 cut span %g s\n",
           (unsigned)index, index * interval, (unsigned long)at, interval,
           SDK_RECORD_10K * interval);
    examplePrintMeasures("channel 1", raw[0], SDK_RECORD_10K, interval, s.voltage[0],
                         s.offsets.Ch1Position);
    examplePrintMeasures("channel 2", raw[1], SDK_RECORD_10K, interval, s.voltage[1],
                         s.offsets.Ch2Position);
    return 0;
}
