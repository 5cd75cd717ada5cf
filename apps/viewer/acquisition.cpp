#include "acquisition.h"

#include "cpu_time.h"
#include "failure.h"
#include "measure.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace viewer {
namespace {

namespace sdk = sdkveskdll;

constexpr uint16_t kAutosetStartTimeBase = 13;
constexpr auto kIdlePause = std::chrono::milliseconds(20);
constexpr auto kPollPause = std::chrono::milliseconds(1);

int64_t wallMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Autosets asked for together are done once, as the newest of them.
struct AutosetRequests {
    uint64_t count = 0;
    uint64_t newest = 0; // the version of the newest
};

AutosetRequests autosetRequests(const std::vector<SettingsStore::QueuedAction> &actions) {
    AutosetRequests r;
    for (const auto &a : actions)
        if (a.action == Action::Autoset) {
            ++r.count;
            r.newest = a.version;
        }
    return r;
}

bool differs(const Generator &a, const Generator &b) {
    return a.wave != b.wave || a.frequency != b.frequency || a.amplitude != b.amplitude ||
           a.offset != b.offset || a.noise != b.noise || a.duty != b.duty;
}

} // namespace

Acquisition::Acquisition(const AcquisitionOptions &options, SettingsStore &store, FrameHub &hub,
                         const std::optional<sdk::Simulator> &simulator, SdkCalls *calls)
    : options_(options), store_(store), hub_(hub), simulator_(simulator), calls_(calls),
      roll_(options.instant) {}

bool Acquisition::open(std::string &error) {
    try {
        screen_.emplace(options_.size);
        scope_.emplace(options_.device);
    } catch (const scopeapp::Failure &f) {
        error = f.what();
        return false;
    } catch (const sdk::Error &e) {
        error = scopeapp::reasonOf(e);
        return false;
    }
    builder_.emplace(*screen_);
    return true;
}

// In the order the library's own procedures use. Records, statistics and
// persistence of the setting before no longer compare with the new ones.
void Acquisition::apply(const Settings &s) {
    scope_->apply(instrumentSettings(s));
    rollAcq_ = scope_->records().acquisition;
    rollOffsets_ = scope_->records().offsets;
    roll_.restartClock();
    builder_->clearStatistics();
    builder_->clearPersistence();
}

// Only a changed generator is sent, so the others keep their phase and noise.
void Acquisition::applyGenerators(const Settings &s) {
    if (!simulator_) return;
    for (int c = 0; c < 2; ++c) {
        if (generatorsSent_ && !differs(s.generator[c], sentGenerators_[c])) continue;
        sentGenerators_[c] = s.generator[c];
        try {
            SimSignal signal = simulator_->signal(options_.device, c + 1); // keeps the phase
            const Generator &g = s.generator[c];
            signal.waveform = g.wave;
            signal.frequency = g.frequency;
            signal.amplitude = g.amplitude;
            signal.offset = g.offset;
            signal.noise = g.noise;
            simulator_->setSignal(options_.device, c + 1, signal);
            simulator_->setDuty(options_.device, c + 1, g.duty);
        } catch (const sdk::Error &) {
            // a device the simulator has no generators for
        }
    }
    generatorsSent_ = true;
}

// As the demo applies it: autoset's voltage ranges and positions, and the one
// time base rule; the viewer's own trigger and record choices stay. Both
// channels take part, as they are.
AutosetOutcome Acquisition::autoset(const Settings &s) {
    sdk::Settings from = instrumentSettings(s);
    from.timeBase = sdk::TimeBase::fromIndex(kAutosetStartTimeBase);
    from.recordLength = static_cast<sdk::RecordLength>(s.recordLength);
    from.alternate = false;
    for (sdk::ChannelSettings &c : from.channels) {
        c.enabled = true;
        c.coupling = sdk::Coupling::DC;
    }
    const sdk::AutosetResult r = scope_->autoset(from);
    AutosetOutcome outcome;
    outcome.result = r.choice;
    outcome.position[0] = r.offsets.Ch1Position;
    outcome.position[1] = r.offsets.Ch2Position;
    return outcome;
}

// One poll; true when it read a record, with the channels it brought.
bool Acquisition::poll(const Settings &s, bool (&fresh)[2]) {
    const sdk::Capture c = scope_->poll(raw_);
    if (!c.delivered()) return false;
    readAtMicros_ = wallMicros();
    // Past the auto sweep's limit of empty polls the library forces a trigger.
    triggered_ = c.status == sdk::CaptureStatus::Triggered;
    // In alternate mode each channel keeps the last record triggered on itself.
    last_.take(raw_, c, s.alternate,
               sduRecordEntries(&scope_->records().acquisition, SDU_RAW_RECORD));
    for (int k = 0; k < 2; ++k)
        fresh[k] = !s.alternate || c.result == k;
    return true;
}

// Expansion and the optional software trigger; the record as the screen
// holds it.
std::shared_ptr<Capture> Acquisition::process(const Settings &s, const bool (&fresh)[2]) {
    const sdk::Records &records = scope_->records();
    const bool aligned = s.softTrigger && softTriggerPossible(s);
    screen_->process(records, static_cast<sdk::Interpolation>(s.interpolation), aligned,
                     last_.records());
    auto c = captureOf(records.acquisition, screen_->frame(), s, aligned);
    c->sequence = ++sequence_;
    c->readAtMicros = readAtMicros_;
    for (int k = 0; k < 2; ++k)
        c->fresh[k] = fresh[k];
    c->triggered = triggered_;
    c->settingsVersion = takenVersion_;
    if (options_.keepRawRecords) keepRaw(*c);
    return c;
}

// The raw records as the last read delivered them: each channel's latest, or
// the last roll step's whole read.
void Acquisition::keepRaw(Capture &capture) const {
    const size_t entries = sduRecordEntries(&capture.acq, SDU_RAW_RECORD);
    for (int c = 0; c < 2; ++c) {
        const sdk::Span<const uint16_t> raw = capture.roll ? raw_[c] : last_.records()[c];
        capture.raw[c].assign(raw.begin(), raw.begin() + entries);
    }
}

// The roll's clock: the wall clock, as fast as the simulated instrument's.
// Instant captures roll at the pace too (the simulator's clock moves a pace
// with each of their reads, whenever it comes).
double Acquisition::rollClock() const { return seconds() * options_.clockFactor; }

// The steps due now; the seconds of wall clock until the next one.
double Acquisition::roll(const Settings &s) {
    Roll::Scale scale;
    scale.timeBase = s.timeBase;
    for (int c = 0; c < 2; ++c) {
        scale.voltage[c] = s.channel[c].voltage;
        scale.position[c] = s.channel[c].position;
    }
    roll_.keep(scale);
    const bool grounded[2] = {s.channel[0].coupling == SDU_COUPLING_GROUND,
                              s.channel[1].coupling == SDU_COUPLING_GROUND};
    if (roll_.step(
            options_.device, rollAcq_, rollOffsets_, [this] { return rollClock(); }, grounded,
            raw_[0].data(), raw_[1].data()))
        readAtMicros_ = wallMicros();
    return roll_.untilNext(rollClock()) / options_.clockFactor;
}

// The roll records as they stand: the newest entry at 0 s, the filled ones
// holding samples. The frequency comes from the read each step takes, at the
// instrument's own rate and evenly spaced: the roll's samples are as late as
// the steps (a frame drawn between two delays the next).
std::shared_ptr<Capture> Acquisition::rollCapture(const Settings &s) {
    auto c = std::make_shared<Capture>();
    c->sequence = ++sequence_;
    c->readAtMicros = readAtMicros_;
    c->settings = s;
    c->acq = rollAcq_;
    c->roll = true;
    c->triggered = false; // a roll step forces a trigger after its read
    c->settingsVersion = takenVersion_;
    c->span = {SDK_ROLL_LENGTH - roll_.filled(), SDK_ROLL_LENGTH};
    c->windowFirst = 0;
    c->windowCount = SDK_ROLL_LENGTH;
    c->interval = roll_.interval();
    c->triggerEntry = SDK_ROLL_LENGTH - 1;
    for (int k = 0; k < 2; ++k) {
        c->records[k].assign(roll_.record(k), roll_.record(k) + SDK_ROLL_LENGTH);
        const Channel &channel = s.channel[k];
        if (!channel.enabled) continue;
        c->rollReadFrequency[k] =
            measureRecord(raw_[k].data() + 1, sduRecordEntries(&rollAcq_, SDU_RAW_RECORD) - 1,
                          sduSampleInterval(&rollAcq_, SDU_RAW_RECORD), channel.voltage,
                          channel.position)
                .Frequency;
    }
    if (options_.keepRawRecords) keepRaw(*c);
    return c;
}

double Acquisition::seconds() const {
    return std::chrono::duration<double>(Clock::now() - start_).count();
}

FrameStatus Acquisition::status(bool live, const Settings &current) const {
    FrameStatus f;
    f.number = frames_;
    f.fps = fps_;
    f.cpuPerFrame = cpuPerFrame_;
    f.autosets = autosets_;
    f.live = live;
    f.held = !current.running;
    f.now = lastLive_;
    f.historyBack = current.running ? 0 : current.history;
    f.historyKept = history_.size();
    f.historyBytes = history_.bytes();
    return f;
}

void Acquisition::publishLive(const std::shared_ptr<const Capture> &capture,
                              const Settings &current) {
    shown_ = capture;
    history_.add(capture);
    ++frames_;
    lastLive_ = seconds();
    hub_.publish(builder_->build(capture, current, status(true, current)));
    lastFrame_ = Clock::now();
    ++windowFrames_;
}

// The record `back` before the newest on screen, or the oldest kept.
std::shared_ptr<const Capture> Acquisition::viewed(uint16_t back) const {
    if (back == 0 || !shown_) return shown_;
    // A roll frame is not kept: the records before it are.
    const size_t index = shown_->roll ? back - 1u : back;
    if (history_.size() == 0) return shown_;
    const auto older = history_.at(std::min(index, history_.size() - 1));
    return older ? older : shown_;
}

// The record on screen again, with the settings in force: while stopped the
// one the history points at, as it was captured; while running the newest.
void Acquisition::publishAgain(const Settings &current) {
    const auto capture = viewed(current.running ? 0 : current.history);
    if (!capture) return;
    ++frames_;
    hub_.publish(builder_->build(capture, current, status(false, current)));
}

// Frames per second and CPU time per frame over windows of about a second.
void Acquisition::pace() {
    const Clock::time_point now = Clock::now();
    const double elapsed = std::chrono::duration<double>(now - windowStart_).count();
    if (elapsed >= 1) {
        const double cpu = threadCpuSeconds();
        fps_ = windowFrames_ / elapsed;
        cpuPerFrame_ = windowFrames_ ? (cpu - windowCpu_) / windowFrames_ : 0;
        windowStart_ = now;
        windowCpu_ = cpu;
        windowFrames_ = 0;
    }
}

// The actions that are no settings: what the screen keeps starts again.
void Acquisition::serve(const SettingsStore::Snapshot &taken) {
    for (const auto &a : taken.actions) {
        if (a.action == Action::ClearStatistics || a.action == Action::Defaults)
            builder_->clearStatistics();
        if (a.action == Action::ClearPersistence || a.action == Action::Defaults)
            builder_->clearPersistence();
    }
}

void Acquisition::run(const std::atomic<bool> &stop) {
    uint64_t applied = 0;
    Settings appliedSettings;
    windowStart_ = Clock::now();
    windowCpu_ = threadCpuSeconds();
    const auto frameGap = std::chrono::duration<double>(1 / options_.maxFps);
    while (!stop.load()) {
        if (calls_) calls_->runPending(*scope_);
        SettingsStore::Snapshot taken = store_.take();
        const Settings &s = taken.settings;
        takenVersion_ = taken.version;
        if (const AutosetRequests requests = autosetRequests(taken.actions); requests.count) {
            const AutosetOutcome outcome = autoset(s);
            autosets_ += requests.count;
            store_.finishAutoset(requests.newest, outcome);
            applied = 0; // autoset left its trials' setting in the instrument
            continue;    // the next take has autoset's choice and the commands of meanwhile
        }
        serve(taken);
        const bool changed = taken.version != applied || !taken.actions.empty();
        const Settings before = appliedSettings;
        if (taken.version != applied) {
            applyGenerators(s);
            if (!applied || !sameCapture(s, appliedSettings)) apply(s);
            applied = taken.version;
            appliedSettings = s;
        }
        pace();
        // A change shows on the record on screen at once: while stopped
        // always, while running when only the screen's settings changed and
        // the next record is more than a frame away.
        if (changed &&
            (!s.running || (sameCapture(s, before) && Clock::now() - lastFrame_ > 2 * frameGap)))
            publishAgain(s);
        if (!s.running) {
            store_.waitForChange(taken.version, kIdlePause); // a command wakes it at once
            continue;
        }
        if (s.roll) {
            const double untilStep = roll(s);
            if (Clock::now() - lastFrame_ >= frameGap)
                publishLive(rollCapture(s), store_.settings());
            const auto untilFrame = lastFrame_ + frameGap - Clock::now();
            const double pause =
                std::min(untilStep, std::chrono::duration<double>(untilFrame).count());
            if (pause > 0)
                std::this_thread::sleep_for(std::chrono::duration<double>(std::min(pause, 0.02)));
            continue;
        }
        const Clock::time_point pollStart = Clock::now();
        bool fresh[2] = {true, true};
        if (!poll(s, fresh)) {
            if (!options_.instant) std::this_thread::sleep_for(kPollPause);
            continue;
        }
        const std::shared_ptr<const Capture> capture = averager_.add(process(s, fresh), s.average);
        if (s.sweep == kSingleSweep) store_.finishSingle(taken.runEpoch);
        publishLive(capture, store_.settings());
        // The reading poll also waits for the next capture's pre-trigger part:
        // pause only for what the frame rate cap leaves after that.
        const auto pollTime = Clock::now() - pollStart;
        const auto next =
            lastFrame_ + std::chrono::duration_cast<Clock::duration>(frameGap) - pollTime;
        if (Clock::now() < next) std::this_thread::sleep_until(next);
    }
}

} // namespace viewer
