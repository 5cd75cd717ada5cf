// Roll mode's samples, logged continuously: each step's new entry of both
// roll records, with the time the step was taken.
#include "recording_loop.h"
#include "write_queue.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>

namespace recorder {

namespace sdk = sdkveskdll;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// The samples of the steps since the last append, gathered in a buffer of
// the writer's queue.
class RollBatch {
  public:
    explicit RollBatch(WriteQueue &queue) : queue_(queue) {}
    bool full() const { return size_ == kRollRunSamples; }
    // False once the writer failed.
    bool add(double time, double ch1, double ch2) {
        if (!slot_ && !(slot_ = queue_.acquire())) return false;
        double *values = slot_->values.data();
        values[size_] = time;
        values[kRollRunSamples + size_] = ch1;
        values[2 * kRollRunSamples + size_] = ch2;
        ++size_;
        return true;
    }
    // Hands what it holds to the writer.
    void submit() {
        if (size_ == 0) return;
        double *values = slot_->values.data();
        slot_->roll = true;
        slot_->run.times = values;
        slot_->run.volts[0] = values + kRollRunSamples;
        slot_->run.volts[1] = values + 2 * kRollRunSamples;
        slot_->run.samples = size_;
        queue_.submit(slot_);
        slot_ = nullptr;
        size_ = 0;
    }

  private:
    WriteQueue &queue_;
    Slot *slot_ = nullptr;
    std::size_t size_ = 0;
};

// Waits, in wall-clock time, until the roll's next step is due (or briefly).
void awaitStep(const sdk::Roll &roll, double clockFactor) {
    const double due = roll.timing().LastStepTime + roll.pace();
    const double wait = (due - roll.now()) / clockFactor;
    if (wait > 150e-6)
        std::this_thread::sleep_for(std::chrono::duration<double>(std::min(wait - 100e-6, 0.01)));
    else if (wait > 0)
        std::this_thread::yield();
}

} // namespace

Outcome recordRoll(sdk::Instrument &instrument, record::RecordingWriter &writer, const Run &run) {
    const Clock::time_point start = Clock::now();
    Clock::time_point appended = start;
    sdk::Roll roll(instrument, run.clockFactor);
    const double pace = roll.pace();
    const sdk::Records &records = instrument.records();
    std::array<VoltTable, 2> tables;
    tables[0].set(records.voltage[0], records.offsets.Ch1Position);
    tables[1].set(records.voltage[1], records.offsets.Ch2Position);
    WriteQueue queue(writer, 3 * kRollRunSamples, [&](const record::RecordingWriter &w) {
        if (run.progress) run.progress(w, secondsSince(start));
    });
    RollBatch batch(queue);
    Outcome out;
    uint64_t samples = 0;
    while (!run.count || samples < *run.count) {
        if (queue.failed()) break;
        if (run.stop && run.stop()) {
            out.ending = Ending::Stopped;
            break;
        }
        if (run.duration && secondsSince(start) >= *run.duration) break;
        // Instant captures: a clock a little more than a step past the last
        // one at each call, and each sample at its step's time.
        const RollTiming &timing = roll.timing();
        const double now = !run.instant          ? roll.now()
                           : timing.Started == 1 ? timing.LastStepTime + pace * 1.001
                                                 : 0;
        if (!roll.step(now)) {
            if (!run.instant) awaitStep(roll, run.clockFactor);
            continue;
        }
        // A read of a vanished instrument leaves the buffers as they were:
        // its sample is not kept.
        if (!instrument.present()) {
            out.ending = Ending::Gone;
            break;
        }
        if (now - timing.LastStepTime > pace) ++out.lateSteps;
        const std::size_t newest = SDK_ROLL_LENGTH - 1;
        if (!batch.add(run.instant ? timing.LastStepTime : now, tables[0](roll.record(0)[newest]),
                       tables[1](roll.record(1)[newest])))
            break;
        ++samples;
        if (batch.full() || secondsSince(appended) >= kRollRunSeconds) {
            batch.submit();
            appended = Clock::now();
        }
    }
    batch.submit();
    queue.close();
    if (queue.failed()) {
        out.ending = Ending::WriteFailed;
        out.writeError = queue.error();
    }
    out.seconds = secondsSince(start);
    return out;
}

} // namespace recorder
