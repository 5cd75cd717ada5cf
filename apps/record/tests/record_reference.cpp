// What scope-record should record, the plain way: the C interface called as
// a first program would (no C++ API, none of the recorder's code), each
// sample turned into volts by the kit's sduCodeToVolts(). check_recorder.py
// compares the recorder's files with it, in the same build (under Wine for
// the Windows programs).
//
//   record_reference [options] OUT
//     --ch1 SIGNAL --ch2 SIGNAL --seed N   the simulator's signals (instant mode)
//     --timebase I --vdiv1 CODE --vdiv2 CODE --interpolation K   the setting
//     --records N   triggered records: per record its interval, trigger index,
//                   then both channels, little-endian doubles
//     --raw         the raw records rather than the expanded ones
//     --roll N      N roll samples: each one's time and both volts
#include "DSOVESKUSB_sim.h"
#include "SDKVESKDLL.h"
#include "SDKVESKDLL_units.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

struct Options {
    std::string ch1 = "sine,1k,3Vpp", ch2 = "square,2.5k,1.2Vpp", seed = "1";
    uint16_t timeBase = 13, voltage[2] = {6, 6}, interpolation = 1;
    unsigned long records = 0, rollSamples = 0;
    bool raw = false;
    const char *out = nullptr;
};

using Configure = int (*)(const char *);

// The simulator's simConfigure, from the driver the SDK loaded.
Configure simulatorConfigure() {
#if defined(_WIN32)
    HMODULE driver = GetModuleHandleA("DSOVESKUSB.dll");
    return driver ? reinterpret_cast<Configure>(
                        reinterpret_cast<void (*)(void)>(GetProcAddress(driver, "simConfigure")))
                  : nullptr;
#else
    void *symbol = dlsym(RTLD_DEFAULT, "simConfigure");
    Configure f = nullptr;
    std::memcpy(&f, &symbol, sizeof f);
    return f;
#endif
}

bool parse(int argc, char **argv, Options &o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char *v = i + 1 < argc ? argv[i + 1] : nullptr;
        auto number = [&] { return std::strtoul(argv[++i], nullptr, 10); };
        if (a == "--ch1" && v)
            o.ch1 = argv[++i];
        else if (a == "--ch2" && v)
            o.ch2 = argv[++i];
        else if (a == "--seed" && v)
            o.seed = argv[++i];
        else if (a == "--timebase" && v)
            o.timeBase = static_cast<uint16_t>(number());
        else if (a == "--vdiv1" && v)
            o.voltage[0] = static_cast<uint16_t>(number());
        else if (a == "--vdiv2" && v)
            o.voltage[1] = static_cast<uint16_t>(number());
        else if (a == "--interpolation" && v)
            o.interpolation = static_cast<uint16_t>(number());
        else if (a == "--records" && v)
            o.records = number();
        else if (a == "--roll" && v)
            o.rollSamples = number();
        else if (a == "--raw")
            o.raw = true;
        else if (a[0] != '-' && !o.out)
            o.out = argv[i];
        else
            return false;
    }
    return o.out != nullptr;
}

void put(std::FILE *out, double value) { std::fwrite(&value, sizeof value, 1, out); }

void putVolts(std::FILE *out, const uint16_t *codes, uint32_t n, uint16_t voltage,
              uint16_t position) {
    for (uint32_t i = 0; i < n; ++i)
        put(out, sduCodeToVolts(codes[i], voltage, position));
}

} // namespace

int main(int argc, char **argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: %s [--records N | --roll N] [options] OUT\n", argv[0]);
        return 2;
    }
    const std::string description =
        "ch1=" + o.ch1 + " ch2=" + o.ch2 + " seed=" + o.seed + " instant";
    const Configure configure = simulatorConfigure();
    if (!configure || configure(description.c_str()) != 1 || sdSearchDevice(0) != 1) return 1;
    sdInitLevelRange(0);
    // The recorder's setting with all given: channel 1's 0 V a division above
    // the middle, channel 2's below, the level 0 V, auto sweep, 10K records.
    AcquisitionSettings acq = {0, 2, o.timeBase, 50, 10, 0};
    TriggerSettings trigger = {0, 0, 0, 0, 0};
    OffsetSettings offsets = {64, 192, sduTriggerLevel(0, o.voltage[0], 64),
                              sduTriggerLevel(0, o.voltage[1], 192), 128};
    sdSetVoltageAndCoupling(0, o.voltage[0], o.voltage[1], 1, 1, 0);
    sdSetOffset(0, &offsets, o.voltage[0], o.voltage[1], 0, 0);
    sdSetTriggerAndSampleRate(0, 0, &acq, 0);
    sdSetFilt(0, &trigger);
    sdCaptureStart(0);
    sdTriggerEnabled(0);
    std::FILE *out = std::fopen(o.out, "wb");
    if (!out) return 1;
    static uint16_t ch[2][SDK_RECORD_32K], expanded[2][SDK_RECORD_32K];
    const uint16_t positions[2] = {64, 192};
    for (unsigned long n = 0; n < o.records; ++n) {
        do {
            ch[0][0] = 0xFFFF;
            sdGetData(0, o.voltage[0], o.voltage[1], ch[0], ch[1], &acq, &trigger, &offsets, 0, 0);
        } while (ch[0][0] == 0xFFFF);
        const uint16_t kind = o.raw ? SDU_RAW_RECORD : SDU_EXPANDED_RECORD;
        const uint32_t entries = sduRecordEntries(&acq, kind);
        put(out, sduSampleInterval(&acq, kind));
        put(out, sduTriggerIndex(&acq, kind));
        for (int c = 0; c < 2; ++c) {
            if (!o.raw) sdChannelDataBuffer(&acq, o.interpolation, expanded[c], ch[c]);
            putVolts(out, o.raw ? ch[c] : expanded[c], entries, o.voltage[c], positions[c]);
        }
    }
    // Roll: the instrument's clock jumps a step at each read; each sample at
    // its step's time, after a check that the instrument still answers.
    static uint16_t roll[2][SDK_ROLL_LENGTH];
    const double pace = sduSecondsPerDivision(o.timeBase) * 0.02;
    RollTiming timing = {0, sduSecondsPerDivision(o.timeBase), 0, 0};
    for (unsigned long n = 0; n < o.rollSamples;) {
        const bool running = timing.Started == 1.0;
        timing.CurrentTime = running ? timing.LastStepTime + pace * 1.001 : 0;
        sdGetScrollData(0, &acq, &offsets, &timing, 0, 0, ch[0], ch[1], roll[0], roll[1], 0, 0, 0);
        if (!running) continue;
        sdSearchDevice(0);
        put(out, timing.LastStepTime);
        for (int c = 0; c < 2; ++c)
            put(out, sduCodeToVolts(roll[c][SDK_ROLL_LENGTH - 1], o.voltage[c], positions[c]));
        ++n;
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
