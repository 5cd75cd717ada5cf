#include "session.h"

#include "failure.h"
#include "output_file.h"
#include "progress.h"
#include "recording_loop.h"
#include "stop_request.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace recorder {
namespace {

namespace sdk = sdkveskdll;
namespace quantity = sdkveskdll::quantity;
using scopeapp::runFailure;
using scopeapp::usageError;

constexpr const char *kProgram = "scope-record";

std::string withPrefix(double value, std::string_view unit) {
    return quantity::formatSignificant(value, unit);
}

double unixTime() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The setting recorded: autoset's choice where the options leave one open.
sdk::Settings chooseSettings(sdk::Instrument &scope, const Options &o) {
    sdk::Settings s = scopeapp::startingSettings(o.settings);
    if (scopeapp::needsAutoset(o.settings)) {
        std::fprintf(stderr, "%s: autoset ...\n", kProgram);
        s = scope.autoset(s).applyTo(s);
    }
    s = scopeapp::finalSettings(o.settings, s);
    if (o.settings.softTrigger) scopeapp::requireSoftTrigger(s);
    return s;
}

// "12 records, 122880 samples a channel" or, rolling, "5000 samples a channel".
std::string counts(const record::RecordingWriter &w, bool roll) {
    std::string text = std::to_string(w.samples()) + " samples a channel";
    return roll ? text : std::to_string(w.records()) + " records, " + text;
}

// The progress line: a few times a second on a terminal, every few seconds elsewhere.
class Progress {
  public:
    explicit Progress(bool roll) : roll_(roll) {}
    void operator()(const record::RecordingWriter &w, double elapsed) {
        const double every = line_.terminal() ? 0.25 : 5;
        if (elapsed - shown_ < every) return;
        shown_ = elapsed;
        const double done = roll_ ? static_cast<double>(w.samples()) : w.records();
        line_.show("%s, %s, %s/s, %s", counts(w, roll_).c_str(), withPrefix(elapsed, "s").c_str(),
                   withPrefix(elapsed > 0 ? done / elapsed : 0, roll_ ? "S" : "rec").c_str(),
                   withPrefix(static_cast<double>(w.bytes()), "B").c_str());
    }
    void finish() { line_.finish(); }

  private:
    bool roll_;
    double shown_ = 0;
    scopeapp::ProgressLine line_;
};

void announce(const Options &o, const sdk::Settings &s, const record::RecordingInfo &info) {
    std::fprintf(stderr, "%s: time base %u (%s/div), %s %s, %s/div and %s/div -> %s (%s)%s\n",
                 kProgram, s.timeBase.index(),
                 withPrefix(s.timeBase.secondsPerDivision(), "s").c_str(),
                 o.roll  ? "roll steps at"
                 : o.raw ? "raw records at"
                         : "records at",
                 withPrefix(1 / info.sampleInterval, "Hz").c_str(),
                 withPrefix(s.channels[0].range.volts(), "V").c_str(),
                 withPrefix(s.channels[1].range.volts(), "V").c_str(), o.output.c_str(),
                 record::formatName(o.format), o.count || o.duration ? "" : ", until Ctrl-C");
}

// What the run ended with, as the exit status and a line on stderr.
int conclude(const Options &o, const Outcome &out, const record::RecordingWriter &w, bool closed) {
    std::printf("%s: %s, %s, %s", o.output.c_str(), counts(w, o.roll).c_str(),
                withPrefix(static_cast<double>(w.bytes()), "B").c_str(),
                withPrefix(out.seconds, "s").c_str());
    if (o.roll) std::printf(", %llu steps late", static_cast<unsigned long long>(out.lateSteps));
    std::printf("\n");
    std::fflush(stdout);
    auto failed = [&](const std::string &why) {
        std::fprintf(stderr, "%s: stopped: %s; %s holds every record before\n", kProgram,
                     why.c_str(), o.output.c_str());
        return scopeapp::kExitFailed;
    };
    if (out.ending == Ending::WriteFailed || !closed)
        return failed(w.error().empty() ? out.writeError : w.error());
    switch (out.ending) {
    case Ending::Gone:
        return failed("the instrument is gone");
    case Ending::NoRecord:
        return failed(
            "no record within " + withPrefix(o.timeoutSeconds, "s") +
            (o.settings.sweep == sdk::Sweep::Auto ? "" : " (no trigger? --sweep auto forces one)"));
    case Ending::Stopped:
        std::fprintf(stderr, "%s: %s\n", kProgram, stopReason());
        return 0;
    default:
        return 0;
    }
}

int record(const Options &o) {
    std::string error;
    if (!record::output_path::check(o.output, o.overwrite, error)) throw usageError(error);
    scopeapp::configureSimulator(o.signals, kProgram);
    sdk::Instrument scope(o.device);
    const sdk::Settings settings = chooseSettings(scope, o);
    scope.apply(settings);
    const RecordShape shape{o.raw, o.settings.softTrigger};
    const record::RecordingInfo info = recordingInfo(settings, shape, o.roll, unixTime());
    if (!record::intervalAccepted(o.format, info.sampleInterval, error)) throw usageError(error);
    // From here a stop request closes the file rather than ending the program.
    catchStopSignals();
    std::unique_ptr<record::RecordingWriter> writer =
        record::openRecording(o.output, o.format, info, {o.overwrite}, error);
    if (!writer) throw runFailure(error);
    announce(o, settings, info);
    Progress progress(o.roll);
    Run run;
    run.count = o.count;
    run.duration = o.duration;
    run.every = o.every;
    run.timeoutSeconds = o.timeoutSeconds;
    run.instant = o.signals.instant;
    run.clockFactor = o.signals.clockFactor;
    run.stop = stopRequested;
    run.progress = std::ref(progress);
    const Outcome out =
        o.roll ? recordRoll(scope, *writer, run) : recordTriggered(scope, shape, *writer, run);
    progress.finish();
    const bool closed = writer->finish();
    return conclude(o, out, *writer, closed);
}

} // namespace

int runSession(const Options &o) {
    try {
        return record(o);
    } catch (const scopeapp::Failure &f) {
        std::fprintf(stderr, "%s: %s\n", kProgram, f.what());
        return f.exitStatus();
    } catch (const sdk::Error &e) {
        std::fprintf(stderr, "%s: %s\n", kProgram, scopeapp::reasonOf(e).c_str());
        return scopeapp::kExitFailed;
    }
}

} // namespace recorder
