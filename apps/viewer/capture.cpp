#include "capture.h"

#include "SDKVESKDLL_units.h"

#include <algorithm>
#include <cstdio>

namespace viewer {

// The sin(x)/x expansion stores an undershoot below code 0 as its 16-bit
// two's complement: 65535 is code -1, not a sample far above the screen.
double Capture::volts(int channel, uint16_t code) const {
    const Channel &c = settings.channel[channel];
    const double signedCode = static_cast<int16_t>(code);
    return (signedCode - (256.0 - c.position)) * sduVoltsPerDivision(c.voltage) /
           SDU_CODES_PER_DIVISION;
}

std::string recordsCsv(const Capture &capture) {
    std::string out = "time_s,ch1_V,ch2_V\n";
    const uint32_t end = std::min<uint32_t>(
        capture.span.end, uint32_t(std::min(capture.records[0].size(), capture.records[1].size())));
    out.reserve(out.size() + size_t(end - std::min(end, capture.span.first)) * 40);
    char line[96];
    for (uint32_t entry = capture.span.first; entry < end; ++entry) {
        const int length =
            std::snprintf(line, sizeof line, "%.9g,%.6g,%.6g\n", capture.entryTime(entry),
                          capture.volts(0, capture.records[0][entry]),
                          capture.volts(1, capture.records[1][entry]));
        out.append(line, static_cast<size_t>(length));
    }
    return out;
}

} // namespace viewer
