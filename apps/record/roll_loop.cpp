// Roll mode's samples, logged continuously: each step's new entry of both
// roll records, with the time the step was taken.
#include "recording_loop.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>
#include <vector>

namespace recorder {

namespace sdk = sdkveskdll;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// The samples of the steps since the last append.
class RollBatch {
  public:
    RollBatch() {
        for (auto *values : {&times_, &volts_[0], &volts_[1]})
            values->resize(kRollRunSamples);
    }
    bool full() const { return size_ == kRollRunSamples; }
    void add(double time, double ch1, double ch2) {
        times_[size_] = time;
        volts_[0][size_] = ch1;
        volts_[1][size_] = ch2;
        ++size_;
    }
    // Appends what it holds (true when empty).
    bool append(record::RecordingWriter &writer) {
        if (size_ == 0) return true;
        record::RollRun run;
        run.times = times_.data();
        run.volts[0] = volts_[0].data();
        run.volts[1] = volts_[1].data();
        run.samples = size_;
        size_ = 0;
        return writer.appendRoll(run);
    }

  private:
    std::vector<double> times_;
    std::array<std::vector<double>, 2> volts_;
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
    RollBatch batch;
    Outcome out;
    uint64_t samples = 0;
    auto append = [&] {
        const bool ok = batch.append(writer);
        appended = Clock::now();
        if (ok && run.progress) run.progress(writer, secondsSince(start));
        return ok;
    };
    while (!run.count || samples < *run.count) {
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
        batch.add(run.instant ? timing.LastStepTime : now, tables[0](roll.record(0)[newest]),
                  tables[1](roll.record(1)[newest]));
        ++samples;
        if ((batch.full() || secondsSince(appended) >= kRollRunSeconds) && !append()) {
            out.ending = Ending::WriteFailed;
            break;
        }
    }
    if (out.ending != Ending::WriteFailed && !append()) out.ending = Ending::WriteFailed;
    out.seconds = secondsSince(start);
    return out;
}

} // namespace recorder
