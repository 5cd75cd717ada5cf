// Prints each channel's frequency and peak-to-peak voltage as the screen shows
// them, through the C++ API alone; exit status 1 without a record.
#include "SDKVESKDLL.hpp"

#include <cstdio>

int main() {
    try {
        sdkveskdll::Instrument scope(0);
        sdkveskdll::Settings settings;
        scope.apply(settings);
        sdkveskdll::RawRecords raw;
        scope.capture(raw, std::chrono::seconds(5)).check();
        sdkveskdll::Frame frame;
        frame.process(scope.records(), settings.interpolation, false, raw);
        for (int c = 0; c < 2; ++c) {
            const sdkveskdll::WaveformMeasures m = frame.screen(c).measureWaveform();
            std::printf("channel %d: %s, %s\n", c + 1,
                        sdkveskdll::quantity::formatSignificant(m.frequency, "Hz").c_str(),
                        sdkveskdll::quantity::formatSignificant(m.peakToPeak, "Vpp").c_str());
        }
        return 0;
    } catch (const sdkveskdll::Error &e) {
        std::fprintf(stderr, "cxx_client: %s\n", e.what());
        return 1;
    }
}
