// Writes the synthetic recording with the writers, for check_formats.py,
// which reads the files back with other people's tools.
//
//   record_format_tool write [options] FILE...   one writer per FILE (format by
//                                                extension), the same records to each
//   record_format_tool reference [options] FILE  what the files should hold, as
//                                                little-endian doubles
//   record_format_tool recover FILE              finishes a .sr or .npz a crash cut off
// Options: --records N (4), --samples S (1000), --roll, --overwrite,
//   --announce (a line "finished N" once record N is in every file),
//   --pause-us U (between records), --zip64 (zip records as past 4 GiB),
//   --wav-limit BYTES (a WAV file full at that much data, as at 4 GiB).
// Exit status: 0 when every file was written, 1 when any failed (each says
// why on stderr, and what it holds on stdout), 2 for a usage error.
#include "format_writers.h"
#include "synthetic_recording.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Options {
    std::string command;
    uint64_t records = 4;
    size_t samples = 1000;
    bool roll = false, overwrite = false, announce = false, zip64 = false;
    unsigned pauseMicroseconds = 0;
    uint64_t wavLimit = record::kWavDataLimit;
    std::vector<std::string> files;
};

bool parse(int argc, char **argv, Options &options) {
    if (argc < 2) return false;
    options.command = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--records" && hasValue)
            options.records = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--samples" && hasValue)
            options.samples = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--pause-us" && hasValue)
            options.pauseMicroseconds = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--wav-limit" && hasValue)
            options.wavLimit = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--roll")
            options.roll = true;
        else if (arg == "--overwrite")
            options.overwrite = true;
        else if (arg == "--announce")
            options.announce = true;
        else if (arg == "--zip64")
            options.zip64 = true;
        else if (arg.compare(0, 2, "--") == 0)
            return false;
        else
            options.files.push_back(arg);
    }
    return !options.files.empty() && options.samples > 0 &&
           (options.command == "write" || options.command == "reference" ||
            options.command == "recover");
}

void putDoubles(std::FILE *out, const double *values, size_t count) {
    std::fwrite(values, sizeof(double), count, out);
}

// Per record: capture time, sample interval, trigger index, forced, then
// both channels; per roll run: times, then both channels.
int writeReference(const Options &options) {
    std::FILE *out = std::fopen(options.files[0].c_str(), "wb");
    if (!out) return 1;
    record::synthetic::Source source(options.samples, options.roll);
    for (uint64_t n = 0; n < options.records; ++n) {
        if (options.roll) {
            const record::RollRun &run = source.run(n);
            putDoubles(out, run.times, run.samples);
            putDoubles(out, run.volts[0], run.samples);
            putDoubles(out, run.volts[1], run.samples);
        } else {
            const record::TriggeredRecord &r = source.record(n);
            const double fields[] = {r.captureTime, r.sampleInterval,
                                     static_cast<double>(r.triggerIndex), r.forced ? 1.0 : 0.0};
            putDoubles(out, fields, 4);
            putDoubles(out, r.volts[0], r.samples);
            putDoubles(out, r.volts[1], r.samples);
        }
    }
    return std::fclose(out) == 0 ? 0 : 1;
}

int write(const Options &options) {
    record::FormatOptions formatOptions;
    formatOptions.open.overwrite = options.overwrite;
    formatOptions.forceZip64 = options.zip64;
    formatOptions.wavDataLimit = options.wavLimit;
    const record::RecordingInfo info = record::synthetic::info(options.roll);
    std::vector<std::unique_ptr<record::RecordingWriter>> writers;
    int status = 0;
    for (const std::string &file : options.files) {
        std::string error;
        const auto format = record::formatForPath(file);
        auto writer =
            format ? record::openFormat(file, *format, info, formatOptions, error) : nullptr;
        if (!writer) {
            std::fprintf(stderr, "%s: %s\n", file.c_str(), format ? error.c_str() : "no format");
            return 1;
        }
        writers.push_back(std::move(writer));
    }
    record::synthetic::Source source(options.samples, options.roll);
    for (uint64_t n = 0; n < options.records; ++n) {
        bool any = false;
        for (auto &writer : writers) {
            const bool ok = options.roll ? writer->appendRoll(source.run(n))
                                         : writer->appendRecord(source.record(n));
            any = any || ok;
        }
        if (!any) break;
        if (options.announce) {
            std::printf("finished %llu\n", static_cast<unsigned long long>(n));
            std::fflush(stdout);
        }
        if (options.pauseMicroseconds)
            std::this_thread::sleep_for(std::chrono::microseconds(options.pauseMicroseconds));
    }
    for (size_t i = 0; i < writers.size(); ++i) {
        auto &writer = writers[i];
        if (!writer->finish()) {
            std::fprintf(stderr, "%s: %s\n", options.files[i].c_str(), writer->error().c_str());
            status = 1;
        }
        std::printf("%s: records %llu samples %llu bytes %llu\n", options.files[i].c_str(),
                    static_cast<unsigned long long>(writer->records()),
                    static_cast<unsigned long long>(writer->samples()),
                    static_cast<unsigned long long>(writer->bytes()));
    }
    return status;
}

int recover(const std::string &file) {
    record::Recovered recovered;
    std::string error;
    const bool ok = record::recoverRecording(file, recovered, error);
    if (!ok) std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
    std::printf("%s: records %llu samples %llu\n", file.c_str(),
                static_cast<unsigned long long>(recovered.records),
                static_cast<unsigned long long>(recovered.samples));
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(
            stderr,
            "usage: %s write|reference|recover [--records N] [--samples S] [--roll] "
            "[--overwrite] [--announce] [--pause-us U] [--zip64] [--wav-limit B] FILE...\n",
            argv[0]);
        return 2;
    }
    if (options.command == "recover") return recover(options.files[0]);
    return options.command == "write" ? write(options) : writeReference(options);
}
