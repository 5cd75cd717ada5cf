#include "session.h"

#include "SDKVESKDLL.h"
#include "SDKVESKDLL_units.h"
#include "canvas.h"
#include "progress.h"
#include "simulator_link.h"
#include "units.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace demo {
namespace {

using Clock = std::chrono::steady_clock;

constexpr uint16_t kUnread = 0xFFFF; // a read leaves entry 1 within 0..255
constexpr uint16_t kFastestSlowTimeBase = 11;
constexpr uint16_t kFallbackTimeBase = 13;
constexpr double kRollStepsPerDivision = 50;
constexpr int kMargin = 20;
constexpr TraceColor kTraceColors[2] = {{255, 220, 0}, {0, 200, 255}};

struct Settings {
    AcquisitionSettings acq{};
    TriggerSettings trigger{};
    OffsetSettings offsets{};
    uint16_t voltage[2] = {6, 6};
    bool hasSignal[2] = {true, true};
};

struct Screen {
    std::vector<uint16_t> samples[2]; // what the screen shows of each channel, in order
    double interval = 0;              // seconds between two of them
    uint16_t display[2][SDK_DISPLAY_LENGTH] = {};
    uint16_t xy[2][SDK_ROLL_LENGTH] = {};
};

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

bool fail(const std::string &message) {
    std::fprintf(stderr, "scope-demo: %s\n", message.c_str());
    return false;
}

// Configures the simulated instrument from the environment and the options:
// 0 when done, 2 when a description is refused (a usage error: the demo would
// otherwise run on signals nobody asked for).
int configureSimulator(const Options &o) {
    const SimulatorLink simulator;
    const char *environment = std::getenv("DSOVESKUSB_SIM");
    std::string error;
    // The simulator reads the variable itself and only warns when it refuses
    // it; applied again here, a refusal stops the demo.
    if (environment && simulator.available() && !simulator.configure(environment, error)) {
        fail(std::string("DSOVESKUSB_SIM: ") + error);
        return 2;
    }
    std::string items;
    if (o.signalsGiven || !environment) items = "ch1=" + o.ch1Signal + " ch2=" + o.ch2Signal;
    if (o.noise) items += " noise=" + *o.noise;
    if (o.seed) items += " seed=" + std::to_string(*o.seed);
    if (o.instant) items += " instant";
    if (o.clockFactor != 1) items += " clock=" + std::to_string(o.clockFactor);
    items += o.simulatorItems;
    if (!simulator.available()) {
        if (o.signalsGiven || o.noise || o.seed || o.instant || !o.simulatorItems.empty())
            std::fprintf(stderr, "scope-demo: the driver is not the simulated instrument; "
                                 "its signal options are ignored\n");
        return 0;
    }
    if (simulator.configure(items, error)) return 0;
    fail("simulator: " + error);
    return 2;
}

Settings chooseSettings(const Options &o) {
    Settings s;
    s.acq = {o.triggerSource, 2, kFallbackTimeBase, o.triggerPosition, o.recordLength, 0};
    s.trigger = {0, 0, 0, static_cast<uint16_t>(o.sweep), o.slope};
    s.offsets = {64, 192, 64, 192, 128};
    const bool autoset = !o.timeBase || !o.voltage[0] || !o.voltage[1];
    if (autoset) {
        std::fprintf(stderr, "autoset ...\n");
        AutosetSettings a{0, 0, 0, 0, 0, 0, 0, 1, 1};
        sdAutoset(o.device, &s.acq, &a, &s.trigger, &s.offsets, 0);
        s.voltage[0] = a.Ch1Voltage;
        s.voltage[1] = a.Ch2Voltage;
        s.hasSignal[0] = a.Ch1Enabled != 0;
        s.hasSignal[1] = a.Ch2Enabled != 0;
        s.acq.TimeBase = sduAutosetTimeBase(&a, o.triggerSource);
    }
    for (int c = 0; c < 2; ++c)
        if (o.voltage[c]) s.voltage[c] = *o.voltage[c];
    if (o.timeBase) s.acq.TimeBase = *o.timeBase;
    // Autoset leaves its own trial values; the demo's own choices go back in.
    s.acq.TriggerSource = o.triggerSource;
    s.acq.ChannelMode = 2;
    s.acq.TriggerPosition = o.triggerPosition;
    s.acq.AlternateTrigger = o.alternate ? 1 : 0;
    if (o.xy) s.offsets.Ch1Position = s.offsets.Ch2Position = 128;
    s.offsets.Ch1TriggerLevel = sduTriggerLevel(o.levelVolts, s.voltage[0], s.offsets.Ch1Position);
    s.offsets.Ch2TriggerLevel = sduTriggerLevel(o.levelVolts, s.voltage[1], s.offsets.Ch2Position);
    return s;
}

// In the order the library's own procedures use.
void applySettings(uint32_t dev, Settings &s) {
    sdSetVoltageAndCoupling(dev, s.voltage[0], s.voltage[1], SDU_COUPLING_DC, SDU_COUPLING_DC,
                            s.acq.TriggerSource);
    sdSetOffset(dev, &s.offsets, s.voltage[0], s.voltage[1], s.acq.TriggerSource, 0);
    sdSetTriggerAndSampleRate(dev, s.trigger.TriggerSlope, &s.acq, s.trigger.TriggerFilter);
    sdSetFilt(dev, &s.trigger);
    sdCaptureStart(dev);
    sdTriggerEnabled(dev);
}

// Ten divisions of a record of these settings: where the screen window of
// sdGetDisplayData starts, how many entries it spans.
struct Window {
    uint32_t start = 0, entries = 0;
};
Window screenWindow(const AcquisitionSettings &acq) {
    Window w;
    sduScreenWindow(&acq, &w.start, &w.entries);
    return w;
}

double recordSeconds(const Settings &s, double clockFactor) {
    return sduRecordEntries(&s.acq, SDU_RAW_RECORD) *
           sduSampleInterval(&s.acq, SDU_EXPANDED_RECORD) / clockFactor;
}

class Poller {
  public:
    Poller(const Options &o, Settings &s)
        : o_(o), s_(s), expected_(recordSeconds(s, o.clockFactor)) {
        for (auto &c : raw_)
            c.assign(SDK_RECORD_32K, 0);
    }
    std::vector<uint16_t> &raw(int c) { return raw_[c]; }

    // Polls until a read; its result, or -1 after the timeout.
    int next() {
        const Clock::time_point start = Clock::now();
        Clock::time_point shown = start;
        ProgressLine progress;
        raw_[0][1] = kUnread;
        while (true) {
            const uint16_t r = sdGetData(o_.device, s_.voltage[0], s_.voltage[1], raw_[0].data(),
                                         raw_[1].data(), &s_.acq, &s_.trigger, &s_.offsets, 0, 0);
            if (raw_[0][1] != kUnread) return r;
            const Clock::time_point now = Clock::now();
            if (seconds(now - start) > o_.timeoutSeconds) return -1;
            if (seconds(now - shown) >= 0.5 && seconds(now - start) >= 1) {
                progress.show("capturing, %.1f s (a record takes about %.1f s)",
                              seconds(now - start), expected_);
                shown = now;
            }
            if (!o_.instant) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

  private:
    const Options &o_;
    Settings &s_;
    double expected_;
    std::vector<uint16_t> raw_[2];
};

bool noRecord(const Options &o) {
    if (sdSearchDevice(o.device) != 1) return fail("the instrument is gone");
    return fail("no record within " + withPrefix(o.timeoutSeconds, "s") +
                (o.sweep == Sweep::Auto ? "" : " (no trigger? --sweep auto forces one)"));
}

// One record of each channel; in alternate mode each channel from a record
// triggered on itself (the result of the reading poll names the source the
// record was triggered on; the first record was started before any switch).
bool captureRecords(const Options &o, Settings &s, std::vector<uint16_t> (&records)[2]) {
    Poller poller(o, s);
    if (!o.alternate) {
        if (poller.next() < 0) return noRecord(o);
        for (int c = 0; c < 2; ++c)
            records[c] = poller.raw(c);
        return true;
    }
    bool have[2] = {false, false};
    if (poller.next() < 0) return noRecord(o);
    for (int read = 0; read < 4 && !(have[0] && have[1]); ++read) {
        const int r = poller.next();
        if (r < 0) return noRecord(o);
        if (r > 1) continue;
        records[r] = poller.raw(r);
        have[r] = true;
    }
    return have[0] && have[1];
}

// Expansion, optional software trigger, decimation, and the XY points.
void process(const Options &o, Settings &s, std::vector<uint16_t> (&records)[2], Screen &screen) {
    std::vector<uint16_t> expanded[2];
    for (int c = 0; c < 2; ++c) {
        expanded[c].assign(SDK_RECORD_32K, 0);
        sdChannelDataBuffer(&s.acq, o.interpolation, expanded[c].data(), records[c].data());
    }
    AcquisitionSettings shown = s.acq;
    Window w = screenWindow(s.acq);
    screen.interval = sduSampleInterval(&s.acq, SDU_EXPANDED_RECORD);
    if (o.softTrigger) {
        // The crossing found in software leads a 10240-entry window of the
        // record, which the screen shows as a 10K record.
        const int k = s.acq.TriggerSource == 1 ? 1 : 0;
        const uint16_t level = k == 0 ? s.offsets.Ch1TriggerLevel : s.offsets.Ch2TriggerLevel;
        const uint16_t index = sdSoftFindTriggerPoint(
            s.acq.TriggerPosition, 0, level, s.acq.TriggerSource == 2 ? 0 : s.trigger.TriggerSlope,
            expanded[k].data());
        sdSoftFindTriggerPointCopy(s.acq.TriggerPosition, index, expanded[1 - k].data());
        shown.RecordLength = 10;
        w = screenWindow(shown);
    }
    for (int c = 0; c < 2; ++c) {
        sdGetDisplayData(&shown, screen.display[c], expanded[c].data());
        screen.samples[c].assign(expanded[c].begin() + w.start,
                                 expanded[c].begin() + w.start + w.entries);
        for (int n = 0; n < SDK_ROLL_LENGTH; ++n)
            screen.xy[c][n] = expanded[c][w.start + n * (w.entries - 1) / (SDK_ROLL_LENGTH - 1)];
    }
}

bool roll(const Options &o, Settings &s, Screen &screen) {
    std::vector<uint16_t> raw[2] = {std::vector<uint16_t>(SDK_RECORD_32K),
                                    std::vector<uint16_t>(SDK_RECORD_32K)};
    const double division = sduSecondsPerDivision(s.acq.TimeBase);
    const double pace = division / kRollStepsPerDivision;
    RollTiming timing{0, division, 0, 0};
    const Clock::time_point start = Clock::now();
    Clock::time_point shown = start;
    ProgressLine progress;
    auto now = [&] {
        return o.instant ? timing.CurrentTime + pace * 1.001
                         : seconds(Clock::now() - start) * o.clockFactor;
    };
    uint32_t steps = 0;
    for (timing.CurrentTime = now(); steps < *o.rollSteps; timing.CurrentTime = now()) {
        const bool running = timing.Started == 1.0;
        const double before = timing.LastStepTime;
        sdGetScrollData(o.device, &s.acq, &s.offsets, &timing, 0, 0, raw[0].data(), raw[1].data(),
                        screen.xy[0], screen.xy[1], 0, 0, 0);
        if (running && timing.LastStepTime != before) ++steps;
        if (o.instant) continue;
        if (seconds(Clock::now() - shown) >= 0.5) {
            progress.show("rolling, %u of %u steps", steps, *o.rollSteps);
            shown = Clock::now();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (seconds(Clock::now() - start) >
            o.timeoutSeconds + *o.rollSteps * pace / o.clockFactor) {
            progress.finish();
            return fail("roll mode stalled");
        }
    }
    progress.finish();
    for (int c = 0; c < 2; ++c) {
        // The newest 500 codes as a trace.
        std::copy(screen.xy[c] + 1, screen.xy[c] + SDK_ROLL_LENGTH, screen.display[c]);
        screen.samples[c].assign(screen.xy[c], screen.xy[c] + SDK_ROLL_LENGTH);
    }
    screen.interval = pace;
    return true;
}

bool draw(const Options &o, Screen &screen) {
    Canvas canvas(o.width, o.height);
    if (!canvas.valid())
        return fail("no drawing surface of " + std::to_string(o.width) + "x" +
                    std::to_string(o.height));
    PanelRect panel{static_cast<uint16_t>(o.width),
                    static_cast<uint16_t>(o.height),
                    kMargin,
                    kMargin,
                    kMargin,
                    kMargin};
    const SdkDeviceContext dc = canvas.context();
    sdMainPanelDrawGrid(dc, &panel);
    if (o.xy) {
        sdDisplayDataXYMode(dc, &panel, 1, screen.xy[0], screen.xy[1]);
    } else {
        for (int c = 0; c < 2; ++c) {
            TraceColor color = kTraceColors[c];
            sdDisplayData(dc, &panel, 1, screen.display[c], &color);
        }
    }
    std::string error;
    return canvas.write(o.output, error) || fail(error);
}

void report(const Options &o, const Settings &s, const Screen &screen) {
    double timePerDivision = 0;
    const double rate =
        sdDisplaySampling(1, 1, s.acq.TriggerSource, s.acq.TimeBase, 0, &timePerDivision);
    std::printf("time base %u: %s/div, %s (%s record%s)\n", s.acq.TimeBase,
                withPrefix(timePerDivision, "s").c_str(), withPrefix(rate * 1e6, "S/s").c_str(),
                s.acq.RecordLength == 10 ? "10K" : "32K", o.rollSteps ? ", roll mode" : "");
    const char *source[] = {"channel 1", "channel 2", "external"};
    std::printf("trigger: %s, %s, %s, at %u%%, %s sweep%s\n",
                source[std::min<int>(s.acq.TriggerSource, 2)],
                s.trigger.TriggerSlope == 0 ? "rising" : "falling",
                withPrefix(o.levelVolts, "V").c_str(), s.acq.TriggerPosition,
                o.sweep == Sweep::Auto     ? "auto"
                : o.sweep == Sweep::Normal ? "normal"
                                           : "single",
                o.alternate ? ", alternate" : "");
    if (o.softTrigger)
        std::printf("software trigger: the screen shows 10000 entries of %s each, %s/div\n",
                    withPrefix(screen.interval, "s").c_str(),
                    withPrefix(screen.interval * 1000, "s").c_str());
    for (int c = 0; c < 2; ++c) {
        const double vdiv = sduVoltsPerDivision(s.voltage[c]);
        const uint16_t position = c == 0 ? s.offsets.Ch1Position : s.offsets.Ch2Position;
        SduMeasures m{};
        sduMeasure(screen.samples[c].data(), static_cast<uint32_t>(screen.samples[c].size()),
                   screen.interval, s.voltage[c], position, &m);
        const bool clipped = m.ClippedLow || m.ClippedHigh;
        std::printf("channel %d: %s/div, %s%s, %s%s\n", c + 1, withPrefix(vdiv, "V").c_str(),
                    clipped ? ">" : "", withPrefix(m.PeakToPeak, "Vpp").c_str(),
                    m.Frequency > 0 ? withPrefix(m.Frequency, "Hz").c_str() : "no period on screen",
                    s.hasSignal[c] ? "" : " (autoset: no signal)");
    }
    std::printf("picture: %s\n", o.output.c_str());
}

} // namespace

int runSession(const Options &o) {
    std::string error;
    if (!checkOutputPath(o.output, error)) {
        fail(error);
        return 2;
    }
    if (const int refused = configureSimulator(o)) return refused;
    if (sdSearchDevice(o.device) != 1) {
        fail("no instrument found (device " + std::to_string(o.device) + ")");
        return 1;
    }
    sdInitLevelRange(o.device);
    Settings s = chooseSettings(o);
    if (o.softTrigger && s.acq.TimeBase > 4 && s.acq.TimeBase < kFastestSlowTimeBase) {
        fail("--soft-trigger needs a 32K record at time base 11 or above, or a time base of 0..4");
        return 2;
    }
    applySettings(o.device, s);
    Screen screen;
    if (o.rollSteps) {
        if (!roll(o, s, screen)) return 1;
    } else {
        std::vector<uint16_t> records[2];
        if (!captureRecords(o, s, records)) return 1;
        process(o, s, records, screen);
    }
    if (!draw(o, screen)) return 1;
    report(o, s, screen);
    return 0;
}

} // namespace demo
