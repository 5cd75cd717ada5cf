// Triggered records, one capture after the other or one every `every`
// seconds.
#include "capture.h"
#include "recording_loop.h"
#include "write_queue.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace recorder {

namespace sdk = sdkveskdll;

namespace {

using Clock = std::chrono::steady_clock;

// A vanished instrument is told within this while a capture is awaited.
constexpr std::chrono::duration<double> kPresenceInterval{0.5};

} // namespace

Outcome recordTriggered(sdk::Instrument &instrument, RecordShape shape,
                        record::RecordingWriter &writer, const Run &run) {
    const Clock::time_point start = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    auto stopAsked = [&] { return run.stop && run.stop(); };
    auto over = [&] { return run.duration && elapsed() >= *run.duration; };
    sdk::RawRecords raw;
    RecordVolts volts;
    WriteQueue queue(writer, RecordVolts::kVoltsCapacity, [&](const record::RecordingWriter &w) {
        if (run.progress) run.progress(w, elapsed());
    });
    scopeapp::CaptureWait wait;
    wait.timeout = std::chrono::duration<double>(run.timeoutSeconds);
    wait.instant = run.instant;
    wait.clockFactor = run.clockFactor;
    wait.abandon = [&] { return stopAsked() || over() || queue.failed(); };
    wait.presenceInterval = kPresenceInterval;
    Outcome out;
    for (uint64_t n = 0; !run.count || n < *run.count; ++n) {
        if (run.every && n > 0) {
            // The next capture starts at its time, not whenever the last one ended.
            const double due = static_cast<double>(n) * *run.every;
            for (double left; (left = due - elapsed()) > 0 && !stopAsked() && !over();)
                std::this_thread::sleep_for(std::chrono::duration<double>(std::min(left, 0.05)));
            if (!stopAsked() && !over()) {
                instrument.startCapture();
                instrument.enableTrigger();
            }
        }
        if (queue.failed()) break;
        if (stopAsked()) {
            out.ending = Ending::Stopped;
            break;
        }
        if (over()) break;
        const sdk::Capture c = scopeapp::captureRecord(instrument, raw, wait);
        if (!c.delivered()) {
            out.ending = c.status == sdk::CaptureStatus::Gone ? Ending::Gone
                         : stopAsked()                        ? Ending::Stopped
                         : over()                             ? Ending::Finished
                                                              : Ending::NoRecord;
            break;
        }
        // A stop asked from here on waits for this record to be in the file.
        Slot *slot = queue.acquire();
        if (!slot) break;
        slot->roll = false;
        slot->record =
            volts.convert(instrument.records(), instrument.settings(), shape, raw, elapsed(),
                          c.status == sdk::CaptureStatus::Forced, slot->values.data());
        queue.submit(slot);
    }
    // Every record read is in the file before the run ends, whatever ended it.
    queue.close();
    if (queue.failed()) {
        out.ending = Ending::WriteFailed;
        out.writeError = queue.error();
    }
    out.seconds = elapsed();
    return out;
}

} // namespace recorder
