#include "capture.h"

#include "progress.h"

#include <thread>

namespace scopeapp {

namespace sdk = sdkveskdll;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Seconds one record of the instrument's setting takes to capture.
double recordSeconds(const sdk::Instrument &instrument, double clockFactor) {
    const AcquisitionSettings &acq = instrument.records().acquisition;
    return sduRecordEntries(&acq, SDU_RAW_RECORD) * sduSampleInterval(&acq, SDU_EXPANDED_RECORD) /
           clockFactor;
}

} // namespace

sdk::Capture captureRecord(sdk::Instrument &instrument, sdk::RawRecords &raw,
                           const CaptureWait &wait) {
    const Clock::time_point start = Clock::now();
    Clock::time_point shown = start, asked = start;
    ProgressLine progress;
    for (;;) {
        sdk::Capture c = instrument.poll(raw);
        if (c.delivered()) return c;
        if (wait.abandon && wait.abandon()) return c;
        const Clock::time_point now = Clock::now();
        const bool ask = wait.presenceInterval.count() > 0 &&
                         seconds(now - asked) >= wait.presenceInterval.count();
        const bool timedOut = seconds(now - start) > wait.timeout.count();
        if (ask || timedOut) {
            if (!instrument.present()) {
                c.status = sdk::CaptureStatus::Gone;
                return c;
            }
            if (timedOut) return c;
            asked = now;
        }
        if (seconds(now - shown) >= 0.5 && seconds(now - start) >= 1) {
            progress.show("capturing, %.1f s (a record takes about %.1f s)", seconds(now - start),
                          recordSeconds(instrument, wait.clockFactor));
            shown = now;
        }
        if (!wait.instant) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace scopeapp
