/* A client built as Microsoft's toolchain builds one: compiled for the MSVC
 * ABI, linked by an MSVC-style linker against SDKVESKDLL.lib and no C runtime
 * of its own (printf comes from the system's msvcrt.dll). It captures one
 * record from the simulated instrument and checks what crossed the boundary:
 * 16-bit results, pointers to records and buffers, a double result and a
 * double written through a pointer; and the kit's conversions and measures
 * through SDKVESKDLL_units.lib.
 *
 * Expects DSOVESKUSB_SIM to give channel 1 a 2 Vpp sine. Exit status 0 when
 * every check holds. */
#include "SDKVESKDLL.h"
#include "SDKVESKDLL_units.h"

#if defined(_M_IX86)
#define SYSTEM_CALL __stdcall
#else
#define SYSTEM_CALL
#endif
__declspec(dllimport) void SYSTEM_CALL ExitProcess(unsigned int code);
__declspec(dllimport) void SYSTEM_CALL Sleep(unsigned long milliseconds);
__declspec(dllimport) int __cdecl printf(const char *format, ...);

/* The compiler references this symbol in every program that uses floating
 * point; the C runtime that would define it is not linked. */
int _fltused = 0;

static uint16_t ch1[SDK_RECORD_32K];
static uint16_t ch2[SDK_RECORD_32K];

#define NOT_READ 0xFFFFu

static int failures;

static void check(int ok, const char *what) {
    printf("%s: %s\n", ok ? "ok" : "FAIL", what);
    if (!ok) ++failures;
}

static int capture(uint32_t dev, AcquisitionSettings *acq) {
    TriggerSettings trigger = {0, 0, 0, 0, 0};
    OffsetSettings offsets = {128, 128, 128, 128, 128};
    int polls;

    sdSetVoltageAndCoupling(dev, 6, 6, 1, 1, acq->TriggerSource);
    sdSetOffset(dev, &offsets, 6, 6, acq->TriggerSource, 0);
    sdSetTriggerAndSampleRate(dev, trigger.TriggerSlope, acq, trigger.TriggerFilter);
    sdSetFilt(dev, &trigger);
    sdCaptureStart(dev);
    sdTriggerEnabled(dev);
    ch1[0] = NOT_READ;
    for (polls = 0; polls < 10000 && ch1[0] == NOT_READ; ++polls) {
        sdGetData(dev, 6, 6, ch1, ch2, acq, &trigger, &offsets, 0, 0);
        if (ch1[0] == NOT_READ) Sleep(1);
    }
    return ch1[0] != NOT_READ;
}

static void checkRecord(void) {
    unsigned lowest = 0xFFFF, highest = 0, i;
    int inRange = 1;
    for (i = 0; i < SDK_RECORD_10K; ++i) {
        if (ch1[i] > 255 || ch2[i] > 255) inRange = 0;
        if (ch1[i] < lowest) lowest = ch1[i];
        if (ch1[i] > highest) highest = ch1[i];
    }
    check(inRange, "every code of both channels in 0..255");
    check(ch1[0] == ch1[1], "entry 0 equals entry 1");
    /* 2 Vpp at 1 V/div and 32 codes per division: 64 codes, give or take noise. */
    printf("channel 1: codes %u..%u\n", lowest, highest);
    check(highest - lowest >= 56 && highest - lowest <= 72, "channel 1 spans 2 Vpp");
}

/* The kit: a double result, a record pointer and a record of doubles filled in. */
static void checkKit(const AcquisitionSettings *acq) {
    SduMeasures m;
    SduWaveformMeasures w;
    check(sduVoltsPerDivision(6) == 1.0, "sduVoltsPerDivision(6) is 1 V");
    check(sduCodeToVolts(160, 6, 128) == 1.0, "code 160 at position 128 is 1 V");
    check(sduMeasure(ch1, SDK_RECORD_10K, sduSampleInterval(acq, SDU_RAW_RECORD), 6, 128, &m) == 1,
          "sduMeasure");
    printf("channel 1: %g Vpp\n", m.PeakToPeak);
    check(m.PeakToPeak > 1.7 && m.PeakToPeak < 2.3, "the kit measures 2 Vpp");
    /* The record of its own size, laid out as the kit's compiler lays it out. */
    check(sizeof w == 168, "SduWaveformMeasures is 168 bytes");
    w.Size = sizeof w;
    check(sduMeasureWaveform(ch1, SDK_RECORD_10K, sduSampleInterval(acq, SDU_RAW_RECORD), 6, 128,
                             &w) == 1,
          "sduMeasureWaveform");
    printf("channel 1: %g Hz, amplitude %g V, flags %u\n", w.Frequency, w.Amplitude,
           (unsigned)w.Flags);
    check(w.Flags == 0 && w.Frequency > 990 && w.Frequency < 1010, "the kit measures 1 kHz");
    check(w.Amplitude > 1.94 && w.Amplitude < 2.06, "the kit measures an amplitude of 2 V");
    check(sduSoftTriggerAvailable(acq) == 0, "no software trigger on a 10K record");
}

void clientStart(void) {
    AcquisitionSettings acq = {0, 2, 16, 50, 10, 0};
    uint16_t levels[4] = {0, 0, 0, 0};
    double timePerDivision = 0.0, rate;

    check(sdSearchDevice(0) != 0, "sdSearchDevice finds the instrument");
    check(sdInitLevelRange(0) != 0, "sdInitLevelRange");
    check(sdGetChannelLevel(0, levels, 4) == 1, "sdGetChannelLevel");
    if (capture(0, &acq)) {
        check(1, "sdGetData reads a record");
        check(acq.RecordLength == 10, "RecordLength given back");
        checkRecord();
        checkKit(&acq);
    } else {
        check(0, "sdGetData reads a record");
    }
    /* Time base 16 is 1 ms per division. */
    rate = sdDisplaySampling(1, 1, 0, 16, 0, &timePerDivision);
    printf("time base 16: %g s/div, sample rate %g\n", timePerDivision, rate);
    check(timePerDivision > 0.999e-3 && timePerDivision < 1.001e-3, "time per division 1 ms");
    check(rate > 0.0, "sample rate returned as a double");
    ExitProcess(failures ? 1u : 0u);
}
