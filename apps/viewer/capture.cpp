#include "capture.h"

#include "SDKVESKDLL_units.h"

#include <algorithm>
#include <cstdio>

namespace viewer {
namespace {

// The first time base whose records are sampled rather than interpolated:
// the software trigger's 10240-entry window places its trigger as a 10K
// record of it does.
constexpr uint16_t kFirstSampledTimeBase = 11;

} // namespace

// The sin(x)/x expansion stores an undershoot below code 0 as its 16-bit
// two's complement: 65535 is code -1, not a sample far above the screen.
double Capture::volts(int channel, uint16_t code) const {
    const Channel &c = settings.channel[channel];
    const double signedCode = static_cast<int16_t>(code);
    return (signedCode - (256.0 - c.position)) * sduVoltsPerDivision(c.voltage) /
           SDU_CODES_PER_DIVISION;
}

std::shared_ptr<Capture> captureOf(const AcquisitionSettings &acq, const sdkveskdll::Frame &frame,
                                   const Settings &s, bool aligned) {
    auto c = std::make_shared<Capture>();
    c->settings = s;
    c->acq = acq;
    c->span = expandedSamples(acq, s.interpolation);
    c->interval = sduSampleInterval(&acq, SDU_EXPANDED_RECORD);
    c->triggerEntry = sduTriggerIndex(&acq, SDU_EXPANDED_RECORD);
    if (aligned) {
        // The crossing found in software leads a 10240-entry window of the
        // record, whose trigger lies as a 10K record's.
        AcquisitionSettings window = frame.shown();
        window.TimeBase = kFirstSampledTimeBase;
        const uint32_t windowTrigger = sduTriggerIndex(&window, SDU_RAW_RECORD);
        c->softTriggerIndex = static_cast<int>(windowTrigger);
        c->triggerEntry = windowTrigger;
        c->span =
            within(c->span, uint32_t(frame.softTriggerIndex() - windowTrigger), SDK_RECORD_10K);
    }
    for (int k = 0; k < 2; ++k)
        c->records[k].assign(frame.expanded(k).begin(), frame.expanded(k).end());
    c->windowFirst = frame.windowFirst();
    c->windowCount = frame.windowCount();
    return c;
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
