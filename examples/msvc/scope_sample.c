/* A whole program for Microsoft's toolchain, in C: finds the instrument, sets
 * it up (1 V/div, 1 ms/div, auto sweep, the trigger on channel 1 at 0 V),
 * polls with a timeout, expands both channels and prints the time per
 * division, the sample rate and each channel's frequency and peak-to-peak
 * voltage, measured by the application kit over what the screen shows.
 *
 *   scope_sample [TIMEOUT_SECONDS]      default 5
 * Exit status 0 done, 1 no instrument or no record, 2 a bad argument. */
#include <windows.h>

#include "SDKVESKDLL.h"
#include "SDKVESKDLL_units.h"

#include <stdio.h>
#include <stdlib.h>

#define DEVICE 0
#define ONE_VOLT 6 /* voltage-range code: 1 V per division */
#define NOT_READ 0xFFFFu

static uint16_t raw[2][SDK_RECORD_32K], expanded[2][SDK_RECORD_32K];

int main(int argc, char **argv) {
    AcquisitionSettings acq = {0, 2, 16, 50, 10, 0};    /* 1 ms/div, trigger at 50 %, 10K */
    TriggerSettings trigger = {0, 0, 0, 0, 0};          /* auto sweep, rising edge */
    OffsetSettings offsets = {128, 128, 128, 128, 128}; /* 0 V and the level mid-screen */
    uint16_t positions[2];
    double timeout = 5.0, perDivision = 0.0, rate;
    uint32_t first = 0, count = 0;
    DWORD start;
    int c;

    if (argc > 1) {
        char *end;
        timeout = strtod(argv[1], &end);
        if (*end != '\0' || !(timeout > 0.0 && timeout < 3600.0)) {
            fprintf(stderr, "scope_sample: a timeout of 0 to 3600 s, not '%s'\n", argv[1]);
            return 2;
        }
    }
    if (sdSearchDevice(DEVICE) != 1) {
        fprintf(stderr, "scope_sample: no instrument\n");
        return 1;
    }
    sdInitLevelRange(DEVICE);
    /* The whole setting, in the order the library's own procedures use. */
    sdSetVoltageAndCoupling(DEVICE, ONE_VOLT, ONE_VOLT, SDU_COUPLING_DC, SDU_COUPLING_DC,
                            acq.TriggerSource);
    sdSetOffset(DEVICE, &offsets, ONE_VOLT, ONE_VOLT, acq.TriggerSource, 0);
    sdSetTriggerAndSampleRate(DEVICE, trigger.TriggerSlope, &acq, trigger.TriggerFilter);
    sdSetFilt(DEVICE, &trigger);
    sdCaptureStart(DEVICE);
    sdTriggerEnabled(DEVICE);

    /* A read writes codes 0..255 only: entry 0 tells a delivered record. */
    start = GetTickCount();
    for (;;) {
        raw[0][0] = NOT_READ;
        sdGetData(DEVICE, ONE_VOLT, ONE_VOLT, raw[0], raw[1], &acq, &trigger, &offsets, 0, 0);
        if (raw[0][0] != NOT_READ) break;
        if (GetTickCount() - start > (DWORD)(timeout * 1000.0)) {
            fprintf(stderr, "scope_sample: %s\n",
                    sdSearchDevice(DEVICE) == 1 ? "no record within the timeout"
                                                : "the instrument is gone");
            return 1;
        }
        Sleep(1);
    }

    rate = sdDisplaySampling(1, 1, acq.TriggerSource, acq.TimeBase, 0, &perDivision);
    printf("time base %u: %g s/div, sample rate %g S/s\n", (unsigned)acq.TimeBase, perDivision,
           rate * 1e6);
    sduScreenWindow(&acq, &first, &count);
    positions[0] = offsets.Ch1Position;
    positions[1] = offsets.Ch2Position;
    for (c = 0; c < 2; ++c) {
        SduWaveformMeasures m;
        m.Size = sizeof m;
        sdChannelDataBuffer(&acq, 1 /* sin(x)/x */, expanded[c], raw[c]);
        sduMeasureWaveform(expanded[c] + first, count, sduSampleInterval(&acq, SDU_EXPANDED_RECORD),
                           ONE_VOLT, positions[c], &m);
        printf("channel %d: %.6g Hz, %.4g Vpp\n", c + 1, m.Frequency, m.PeakToPeak);
    }
    return 0;
}
