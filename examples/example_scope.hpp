// What the C++ examples share: the program's frame (the API's errors and bad
// arguments reported under the program's name), reading the arguments, and
// printing a record's measures in the line the C examples print.
#ifndef EXAMPLE_SCOPE_HPP
#define EXAMPLE_SCOPE_HPP

#include "SDKVESKDLL.hpp"

#include <chrono>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

namespace example {

// A command-line argument the program cannot read.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Runs the program's body: 0 when it returns, 1 (with the reason) when the API
// throws, 2 for a bad argument.
template <typename Body> int run(const char *program, Body body) {
    try {
        body();
        return 0;
    } catch (const UsageError &e) {
        std::fprintf(stderr, "%s: %s\n", program, e.what());
        return 2;
    } catch (const sdkveskdll::Error &e) {
        std::fprintf(stderr, "%s: %s\n", program, e.what());
        return 1;
    }
}

// Argument `index` as a value in `unit`, with or without it and a prefix
// ("0.3", "300ms"), or `fallback` when it is not given.
inline double argument(int argc, char **argv, int index, const char *unit, double fallback) {
    if (argc <= index) return fallback;
    const std::optional<double> value = sdkveskdll::quantity::parseValue(argv[index], unit);
    if (!value) throw UsageError(std::string("not a value in ") + unit + ": '" + argv[index] + "'");
    return *value;
}

// A timeout argument in seconds, as the capture takes it.
inline std::chrono::steady_clock::duration timeoutArgument(int argc, char **argv, int index,
                                                           double fallbackSeconds) {
    const double seconds = argument(argc, argv, index, "s", fallbackSeconds);
    if (!(seconds > 0 && seconds < 3600)) throw UsageError("a timeout of 0 to 3600 s");
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds));
}

// Seconds of a capture timeout, for messages.
inline double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Prints the kit's measures of a record:
//   LABEL: frequency F Hz, period P s, peak-to-peak V V, mean M V, rms R V[, clipped]
// A measure the record cannot give prints as nan.
inline void printMeasures(const char *label, const sdkveskdll::RecordView &record) {
    const sdkveskdll::WaveformMeasures m = record.measureWaveform();
    std::printf(
        "%s: frequency %.6g Hz, period %.6g s, peak-to-peak %.4g V, mean %.4g V, rms %.4g V%s\n",
        label, m.frequency, m.period, m.peakToPeak, m.mean, m.rms, m.clipped() ? ", clipped" : "");
}

// Prints the time base of a processed frame and the measures of what the
// screen shows of each channel.
inline void printScreen(const sdkveskdll::Frame &frame) {
    const sdkveskdll::TimeBase t = sdkveskdll::TimeBase::fromIndex(frame.shown().TimeBase);
    std::printf("time base %u: %g s/div, screen entries %g s apart, the screen spans %g s\n",
                unsigned(t.index()), t.secondsPerDivision(), frame.screen(0).interval(),
                SDU_HORIZONTAL_DIVISIONS * t.secondsPerDivision());
    printMeasures("channel 1", frame.screen(0));
    printMeasures("channel 2", frame.screen(1));
}

} // namespace example

#endif // EXAMPLE_SCOPE_HPP
