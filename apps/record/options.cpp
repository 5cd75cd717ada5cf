#include "options.h"

#include "command_line.h"
#include "failure.h"

#include <cmath>
#include <limits>

namespace recorder {

namespace quantity = sdkveskdll::quantity;

namespace {

constexpr const char *kDescription =
    "Records triggered captures, or roll mode's samples, to a file that other tools open:\n"
    "a sigrok session (.sr), WAV (.wav), HDF5 (.h5, native builds), CSV (.csv) or a NumPy\n"
    "archive (.npz). Ctrl-C or SIGTERM finishes the record in flight and closes the file.\n"
    "Exit status: 0 done or stopped, 1 the instrument, a capture or the file failed (the\n"
    "file then holds every record before it), 2 a request refused.";

// Seconds with the SDK's grammar (10, 2.5s, 500ms), or minutes and hours
// (30min, 8h), as a long recording is told.
double seconds(const std::string &option, const std::string &text) {
    struct Unit {
        const char *suffix;
        double seconds;
    };
    constexpr Unit kLongUnits[] = {{"min", 60}, {"h", 3600}};
    std::optional<double> t;
    for (const Unit &unit : kLongUnits) {
        const std::string suffix = unit.suffix;
        if (text.size() > suffix.size() &&
            text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0) {
            t = quantity::parseValue(text.substr(0, text.size() - suffix.size()));
            if (t) *t *= unit.seconds;
        }
    }
    if (!t) t = quantity::parseValue(text, "s");
    if (!t || !(*t > 0) || !std::isfinite(*t))
        scopeapp::refuse(option,
                         "a time above 0, e.g. 10, 2.5s, 500ms, 30min, 8h (got '" + text + "')");
    return *t;
}

void addRunOptions(scopeapp::CommandLine &line, Options &o) {
    CLI::App &app = line.app();
    const std::string group = "Recording";
    scopeapp::addValue(
        app, "--count", "N", "stop after N records (with --roll: N samples of each channel)",
        [&o](const std::string &v) {
            o.count = scopeapp::wholeNumber(v, 1, std::numeric_limits<uint64_t>::max());
            if (!o.count) scopeapp::refuse("--count", "1 or more (got '" + v + "')");
        })
        ->group(group);
    scopeapp::addValue(app, "--duration", "T", "stop after T seconds (whichever comes first)",
                       [&o](const std::string &v) { o.duration = seconds("--duration", v); })
        ->group(group);
    scopeapp::addValue(app, "--every", "T",
                       "start a capture every T seconds (default: one after the other)",
                       [&o](const std::string &v) { o.every = seconds("--every", v); })
        ->group(group);
    app.add_flag("--roll", o.roll,
                 "log roll mode's samples continuously, both channels, each with its time "
                 "(a sample every fiftieth of a division)")
        ->group(group);
    app.add_flag("--raw", o.raw, "keep the raw records as read, not the expanded ones")
        ->group(group);
    scopeapp::addValue(app, "--timeout", "T",
                       "give up when no record comes within T seconds (default 30)",
                       [&o](const std::string &v) { o.timeoutSeconds = seconds("--timeout", v); })
        ->group(group);
}

void addOutputOptions(scopeapp::CommandLine &line, Options &o,
                      std::optional<record::Format> &named) {
    CLI::App &app = line.app();
    const std::string group = "Output";
    scopeapp::addValue(app, "--output,-o", "FILE",
                       "the recording; its extension names the format: .sr .wav .h5 .csv .npz",
                       [&o](const std::string &v) {
                           if (v.empty()) scopeapp::refuse("--output", "needs a path");
                           o.output = v;
                       })
        ->group(group)
        ->required();
    scopeapp::addValue(
        app, "--format", "NAME", "sr, wav, hdf5, csv or npz, whatever the extension says",
        [&named](const std::string &v) {
            named = record::formatForName(v);
            if (!named) scopeapp::refuse("--format", "sr, wav, hdf5, csv or npz (got '" + v + "')");
        })
        ->group(group);
    app.add_flag("--overwrite", o.overwrite, "replace an existing file (otherwise it is refused)")
        ->group(group);
}

// The options that cannot go together, and the format.
void checkTogether(const Options &o, std::optional<record::Format> named, record::Format &format) {
    using scopeapp::usageError;
    const scopeapp::SettingOptions &s = o.settings;
    if (s.alternate)
        throw usageError("--alternate: the recorder keeps both channels of each read; record "
                         "each channel triggered on itself in a run of its own");
    if (o.roll && (o.every || o.raw || s.softTrigger))
        throw usageError(std::string("--roll takes a sample every fiftieth of a division; it "
                                     "takes no ") +
                         (o.every ? "--every"
                          : o.raw ? "--raw"
                                  : "--soft-trigger"));
    if (o.raw && s.softTrigger)
        throw usageError("--soft-trigger aligns the expanded records; it takes no --raw");
    const std::optional<record::Format> byName = record::formatForPath(o.output);
    if (named && byName && *named != *byName)
        throw usageError("--format " + std::string(record::formatName(*named)) + ", but " +
                         o.output + " names " + record::formatName(*byName));
    if (!named && !byName)
        throw usageError("cannot tell the format of " + o.output +
                         ": give it an extension (.sr .wav .h5 .csv .npz) or --format");
    format = named ? *named : *byName;
    if (!record::formatAvailable(format))
        throw usageError(std::string("this build writes no ") + record::formatName(format) +
                         " (the native one does)");
}

} // namespace

std::optional<Options> parseOptions(int argc, const char *const *argv, int &exitStatus) {
    Options o;
    std::optional<record::Format> named;
    scopeapp::CommandLine line("scope-record", kDescription);
    scopeapp::addSignalOptions(line, o.signals);
    scopeapp::addSettingOptions(line, o.settings);
    addRunOptions(line, o);
    addOutputOptions(line, o, named);
    scopeapp::addDeviceOption(line, o.device);
    line.check([&] { checkTogether(o, named, o.format); });
    if (const std::optional<int> status = line.parse(argc, argv)) {
        exitStatus = *status;
        return std::nullopt;
    }
    return o;
}

} // namespace recorder
