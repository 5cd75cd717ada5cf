// A whole program for Microsoft's toolchain, in C++ on the C++ API
// (SDKVESKDLL.hpp): the instrument opened, the default setting applied
// (1 V/div, 1 ms/div, auto sweep, the trigger on channel 1 at 0 V), a capture
// with a timeout, both channels expanded, and the time per division, the
// sample rate and each channel's frequency and peak-to-peak voltage printed
// as the screen shows them.
//
//   scope_sample_cpp [TIMEOUT_SECONDS]      default 5
// Exit status 0 done, 1 no instrument or no record, 2 a bad argument.
#include "SDKVESKDLL.hpp"

#include <chrono>
#include <cstdio>
#include <optional>

int main(int argc, char **argv) {
    using namespace sdkveskdll;
    std::optional<double> timeout = 5.0;
    if (argc > 1) timeout = quantity::parseValue(argv[1], "s"); // "2", "2s", "500ms"
    if (!timeout || !(*timeout > 0 && *timeout < 3600)) {
        std::fprintf(stderr, "scope_sample_cpp: a timeout of 0 to 3600 s, not '%s'\n", argv[1]);
        return 2;
    }
    try {
        Instrument scope(0);
        Settings settings;
        scope.apply(settings);
        RawRecords raw;
        CaptureOptions options;
        options.timeout = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(*timeout));
        scope.capture(raw, options).check();

        const Sampling rate = sampling(settings);
        std::printf("time base %u: %g s/div, sample rate %g S/s\n",
                    unsigned(settings.timeBase.index()), rate.secondsPerDivision,
                    rate.samplesPerSecond);
        Frame frame;
        frame.process(scope.records(), settings.interpolation, false, raw);
        for (int c = 0; c < 2; ++c) {
            const WaveformMeasures m = frame.screen(c).measureWaveform();
            std::printf("channel %d: %.6g Hz, %.4g Vpp\n", c + 1, m.frequency, m.peakToPeak);
        }
        return 0;
    } catch (const Error &e) {
        std::fprintf(stderr, "scope_sample_cpp: %s\n", e.what());
        return 1;
    }
}
