#include "session.h"

#include "capture.h"
#include "failure.h"
#include "picture_file.h"
#include "progress.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace demo {
namespace {

namespace sdk = sdkveskdll;
namespace quantity = sdkveskdll::quantity;
using scopeapp::runFailure;

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

std::string withPrefix(double value, std::string_view unit) {
    return quantity::formatSignificant(value, unit);
}

// The setting shown: autoset's choice where the options leave one open.
struct Chosen {
    sdk::Settings settings;
    bool hasSignal[2] = {true, true};
};

Chosen chooseSettings(sdk::Instrument &scope, const Options &o) {
    Chosen c;
    c.settings = scopeapp::startingSettings(o.settings);
    if (scopeapp::needsAutoset(o.settings)) {
        std::fprintf(stderr, "autoset ...\n");
        const sdk::AutosetResult r = scope.autoset(c.settings);
        c.settings = r.applyTo(c.settings);
        for (int ch = 0; ch < 2; ++ch)
            c.hasSignal[ch] = r.hasSignal(ch);
    }
    c.settings = scopeapp::finalSettings(o.settings, c.settings);
    if (o.xy)
        for (auto &channel : c.settings.channels)
            channel.position = sdk::Position::centre();
    return c;
}

void noRecord(const sdk::Capture &c, const Options &o) {
    if (c.status == sdk::CaptureStatus::Gone) throw runFailure("the instrument is gone");
    throw runFailure(
        "no record within " + withPrefix(o.timeoutSeconds, "s") +
        (o.settings.sweep == sdk::Sweep::Auto ? "" : " (no trigger? --sweep auto forces one)"));
}

// One record of each channel; in alternate mode each channel from a record
// triggered on itself (the result of the reading poll names the source the
// record was triggered on; the first record was started before any switch).
scopeapp::ChannelRecords captureRecords(sdk::Instrument &scope, const Options &o) {
    scopeapp::CaptureWait wait;
    wait.timeout = std::chrono::duration<double>(o.timeoutSeconds);
    wait.instant = o.signals.instant;
    wait.clockFactor = o.signals.clockFactor;
    const bool alternate = o.settings.alternate;
    sdk::RawRecords raw;
    scopeapp::ChannelRecords records;
    auto next = [&] {
        const sdk::Capture c = scopeapp::captureRecord(scope, raw, wait);
        if (!c.delivered()) noRecord(c, o);
        return c;
    };
    const std::size_t entries = sduRecordEntries(&scope.records().acquisition, SDU_RAW_RECORD);
    if (!alternate) {
        records.take(raw, next(), false, entries);
        return records;
    }
    next();
    for (int read = 0; read < 4 && !records.complete(); ++read)
        records.take(raw, next(), true, entries);
    if (!records.complete())
        throw runFailure("alternate mode: no record triggered on each channel");
    return records;
}

void roll(sdk::Roll &roll, const Options &o) {
    const Clock::time_point start = Clock::now();
    Clock::time_point shown = start;
    scopeapp::ProgressLine progress;
    const uint32_t wanted = *o.rollSteps;
    // Instant captures: a clock that moves on by a little more than a step a call.
    auto now = [&] {
        return o.signals.instant ? roll.timing().CurrentTime + roll.pace() * 1.001 : roll.now();
    };
    for (uint32_t steps = 0; steps < wanted;) {
        if (roll.step(now())) ++steps;
        if (o.signals.instant) continue;
        if (seconds(Clock::now() - shown) >= 0.5) {
            progress.show("rolling, %u of %u steps", steps, wanted);
            shown = Clock::now();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (seconds(Clock::now() - start) >
            o.timeoutSeconds + wanted * roll.pace() / o.signals.clockFactor) {
            progress.finish();
            throw runFailure("roll mode stalled");
        }
    }
}

void report(const Options &o, const Chosen &chosen, const sdk::Records &records,
            const sdk::RecordView (&shown)[2]) {
    const AcquisitionSettings &acq = records.acquisition;
    const sdk::Sampling sampling =
        sdk::sampling(true, true, static_cast<sdk::TriggerSource>(acq.TriggerSource),
                      sdk::TimeBase::fromIndex(acq.TimeBase));
    std::printf("time base %u: %s/div, %s (%s record%s)\n", acq.TimeBase,
                withPrefix(sampling.secondsPerDivision, "s").c_str(),
                withPrefix(sampling.samplesPerSecond, "S/s").c_str(),
                acq.RecordLength == 10 ? "10K" : "32K", o.rollSteps ? ", roll mode" : "");
    const char *source[] = {"channel 1", "channel 2", "external"};
    const sdk::Sweep sweep = o.settings.sweep;
    std::printf("trigger: %s, %s, %s, at %u%%, %s sweep%s\n",
                source[std::min<int>(acq.TriggerSource, 2)],
                records.trigger.TriggerSlope == 0 ? "rising" : "falling",
                withPrefix(o.settings.level, "V").c_str(), acq.TriggerPosition,
                sweep == sdk::Sweep::Auto     ? "auto"
                : sweep == sdk::Sweep::Normal ? "normal"
                                              : "single",
                o.settings.alternate ? ", alternate" : "");
    if (o.settings.softTrigger) {
        const double interval = shown[0].interval();
        std::printf("software trigger: the screen shows 10000 entries of %s each, %s/div\n",
                    withPrefix(interval, "s").c_str(), withPrefix(interval * 1000, "s").c_str());
    }
    for (int c = 0; c < 2; ++c) {
        const sdk::Measures m = shown[c].measure();
        std::printf("channel %d: %s/div, %s%s, %s%s\n", c + 1,
                    withPrefix(sduVoltsPerDivision(records.voltage[c]), "V").c_str(),
                    m.clipped() ? ">" : "", withPrefix(m.peakToPeak, "Vpp").c_str(),
                    m.hasPeriod() ? withPrefix(m.frequency, "Hz").c_str() : "no period on screen",
                    chosen.hasSignal[c] ? "" : " (autoset: no signal)");
    }
    std::printf("picture: %s\n", o.output.c_str());
}

void run(const Options &o) {
    scopeapp::checkPicturePath(o.output);
    scopeapp::configureSimulator(o.signals, "scope-demo");
    sdk::Instrument scope(o.device);
    const Chosen chosen = chooseSettings(scope, o);
    if (o.settings.softTrigger) scopeapp::requireSoftTrigger(chosen.settings);
    scope.apply(chosen.settings);
    sdk::DrawOptions draw;
    draw.xy = o.xy;
    if (o.rollSteps) {
        sdk::Roll rolling(scope, o.signals.clockFactor);
        roll(rolling, o);
        scopeapp::Screen screen(o.size);
        screen.showRoll(rolling.record(0), rolling.record(1), draw);
        scopeapp::writePicture(screen.surface(), o.output);
        report(o, chosen, scope.records(), {rolling.view(0), rolling.view(1)});
        return;
    }
    const scopeapp::ChannelRecords records = captureRecords(scope, o);
    scopeapp::Screen screen(o.size);
    screen.show(scope.records(), chosen.settings.interpolation, o.settings.softTrigger,
                records.records(), draw);
    scopeapp::writePicture(screen.surface(), o.output);
    const sdk::Frame &frame = screen.frame();
    report(o, chosen, scope.records(), {frame.screen(0), frame.screen(1)});
}

} // namespace

int runSession(const Options &o) {
    try {
        run(o);
        return 0;
    } catch (const scopeapp::Failure &f) {
        std::fprintf(stderr, "scope-demo: %s\n", f.what());
        return f.exitStatus();
    } catch (const sdk::Error &e) {
        std::fprintf(stderr, "scope-demo: %s\n", scopeapp::reasonOf(e).c_str());
        return scopeapp::kExitFailed;
    }
}

} // namespace demo
