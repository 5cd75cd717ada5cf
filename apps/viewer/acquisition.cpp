#include "acquisition.h"

#include "cpu_time.h"
#include "failure.h"
#include "frame_codec.h"
#include "measure.h"
#include "sample_span.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <thread>

namespace viewer {
namespace {

namespace sdk = sdkveskdll;

constexpr uint16_t kGroundCoupling = 2;
constexpr uint16_t kAutosetStartTimeBase = 13;
constexpr uint16_t kCentre = 128;
constexpr uint16_t kFirstSampledTimeBase = 11;

// Grid and traces of the channels switched on, or XY.
sdk::DrawOptions drawOptions(const Settings &s) {
    sdk::DrawOptions o;
    o.xy = s.xy;
    o.show = {s.channel[0].enabled, s.channel[1].enabled};
    return o;
}
constexpr auto kIdlePause = std::chrono::milliseconds(20);
constexpr auto kPollPause = std::chrono::milliseconds(1);

int64_t wallMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The instrument's setting of the viewer's: in roll mode the shorter record
// (a roll step reads a whole record for one sample), and the external
// trigger's level word at channel 1's range from mid-screen.
sdk::Settings instrumentSettings(const Settings &s) {
    sdk::Settings out;
    for (int c = 0; c < 2; ++c) {
        const Channel &from = s.channel[c];
        sdk::ChannelSettings &to = out.channels[c];
        to.enabled = from.enabled;
        to.range = sdk::VoltsPerDivision::fromCode(from.voltage);
        to.coupling = static_cast<sdk::Coupling>(from.coupling);
        to.position = sdk::Position::fromCode(from.position);
    }
    out.trigger.source = static_cast<sdk::TriggerSource>(s.triggerSource);
    out.trigger.slope = static_cast<sdk::Slope>(s.slope);
    out.trigger.sweep = static_cast<sdk::Sweep>(s.sweep);
    out.trigger.level = s.level;
    out.trigger.position = s.triggerPosition;
    out.trigger.externalLevel = sduTriggerLevel(s.level, s.channel[0].voltage, kCentre);
    out.timeBase = sdk::TimeBase::fromIndex(s.timeBase);
    out.recordLength =
        s.roll ? sdk::RecordLength::Record10K : static_cast<sdk::RecordLength>(s.recordLength);
    out.alternate = s.alternate;
    out.interpolation = static_cast<sdk::Interpolation>(s.interpolation);
    return out;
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
    return true;
}

// In the order the library's own procedures use.
void Acquisition::apply(const Settings &s) {
    scope_->apply(instrumentSettings(s));
    rollAcq_ = scope_->records().acquisition;
    rollOffsets_ = scope_->records().offsets;
    roll_.restartClock();
}

static bool differs(const Generator &a, const Generator &b) {
    return a.wave != b.wave || a.frequency != b.frequency || a.amplitude != b.amplitude ||
           a.offset != b.offset || a.noise != b.noise;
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

// One poll; true when it read a record.
bool Acquisition::poll(const Settings &s) {
    const sdk::Capture c = scope_->poll(raw_);
    if (!c.delivered()) return false;
    readAtMicros_ = wallMicros();
    // Past the auto sweep's limit of empty polls the library forces a trigger.
    triggered_ = c.status == sdk::CaptureStatus::Triggered;
    // In alternate mode each channel keeps the last record triggered on itself.
    last_.take(raw_, c, s.alternate,
               sduRecordEntries(&scope_->records().acquisition, SDU_RAW_RECORD));
    haveRecord_ = true;
    return true;
}

// Expansion, optional software trigger, decimation and the XY points, and
// the screen drawn.
void Acquisition::process(const Settings &s) {
    const sdk::Records &records = scope_->records();
    const bool aligned = s.softTrigger && softTriggerPossible(s);
    screen_->show(records, static_cast<sdk::Interpolation>(s.interpolation), aligned,
                  last_.records(), drawOptions(s));
    span_ = expandedSamples(records.acquisition, s.interpolation);
    softTriggerIndex_ = -1;
    if (aligned) {
        // The crossing found in software leads a 10240-entry window of the
        // record, which is decimated as a 10K record.
        const sdk::Frame &frame = screen_->frame();
        AcquisitionSettings window = frame.shown();
        window.TimeBase = kFirstSampledTimeBase; // the window's trigger lies as a 10K record's
        const uint32_t windowTrigger = sduTriggerIndex(&window, SDU_RAW_RECORD);
        softTriggerIndex_ = static_cast<int>(windowTrigger);
        span_ = within(span_, uint32_t(frame.softTriggerIndex() - windowTrigger), SDK_RECORD_10K);
    }
}

// The instrument's clock: in instant mode a virtual one that the roll moves
// on by a little more than a pace per call, so that each call takes a step.
double Acquisition::rollClock() {
    if (options_.instant) return rollClock_ += roll_.pace() * 1.001;
    static const Clock::time_point start = Clock::now();
    return std::chrono::duration<double>(Clock::now() - start).count() * options_.clockFactor;
}

// The steps due now; the seconds of wall clock until the next one.
double Acquisition::roll(const Settings &s) {
    Roll::Scale scale;
    scale.timeBase = s.timeBase;
    for (int c = 0; c < 2; ++c) {
        scale.voltage[c] = s.channel[c].voltage;
        scale.position[c] = s.channel[c].position;
    }
    roll_.keep(scale);
    const bool grounded[2] = {s.channel[0].coupling == kGroundCoupling,
                              s.channel[1].coupling == kGroundCoupling};
    if (roll_.step(
            options_.device, rollAcq_, rollOffsets_, [this] { return rollClock(); }, grounded,
            raw_[0].data(), raw_[1].data()))
        readAtMicros_ = wallMicros();
    return options_.instant ? 0 : roll_.untilNext(rollClock()) / options_.clockFactor;
}

// What the screen shows of a channel: the samples of the screen window, or
// the filled entries of the roll record; nothing of a channel switched off.
nlohmann::json Acquisition::channelReadouts(const Settings &s, int c, bool rollFrame) const {
    SduMeasures m{};
    const Channel &channel = s.channel[c];
    if (!channel.enabled)
        return {{"vdiv", sduVoltsPerDivision(channel.voltage)},
                {"frequency", nullptr},
                {"aliased", false},
                {"vpp", nullptr},
                {"mean", nullptr},
                {"clipped", false}};
    bool aliased = false;
    if (rollFrame) {
        const uint32_t filled = roll_.filled();
        m = measureRecord(roll_.record(c) + SDK_ROLL_LENGTH - filled, filled, roll_.interval(),
                          channel.voltage, channel.position);
        // The frequency from the read each step takes, at the instrument's own
        // rate and evenly spaced: the roll's samples are as late as the steps
        // (a frame drawn between two delays the next). Above half the roll's
        // rate the roll's trace is an alias of it.
        const SduMeasures full = measureRecord(
            raw_[c].data() + 1, sduRecordEntries(&rollAcq_, SDU_RAW_RECORD) - 1,
            sduSampleInterval(&rollAcq_, SDU_RAW_RECORD), channel.voltage, channel.position);
        if (full.Frequency > 0) m.Frequency = full.Frequency;
        aliased = m.Frequency > 0.5 / roll_.interval();
    } else if (haveRecord_) {
        const sdk::Frame &frame = screen_->frame();
        const SampleSpan shown = within(span_, frame.windowFirst(), frame.windowCount());
        m = measureRecord(frame.expanded(c).data() + frame.windowFirst() + shown.first,
                          shown.count(), frame.record(c).interval(), channel.voltage,
                          channel.position);
    }
    return {{"vdiv", sduVoltsPerDivision(channel.voltage)},
            {"frequency", m.Frequency},
            {"aliased", aliased},
            {"vpp", m.PeakToPeak},
            {"mean", m.Mean},
            {"clipped", m.ClippedLow || m.ClippedHigh}};
}

// The measures from the settings the record was captured with; the settings
// in force now go with them for the page's controls.
std::string Acquisition::readouts(const Settings &s, const Settings &current, bool rollFrame) {
    const sdk::Sampling sampling = sdk::sampling(s.channel[0].enabled, s.channel[1].enabled,
                                                 static_cast<sdk::TriggerSource>(s.triggerSource),
                                                 sdk::TimeBase::fromIndex(s.timeBase));
    const double rate = rollFrame ? 1 / roll_.interval() : sampling.samplesPerSecond;
    nlohmann::json channels = nlohmann::json::array();
    for (int c = 0; c < 2; ++c)
        channels.push_back(channelReadouts(s, c, rollFrame));
    nlohmann::json r = {{"frame", frames_},
                        {"readAt", readAtMicros_},
                        {"fps", current.running ? fps_ : 0},
                        {"cpuPerFrame", cpuPerFrame_},
                        {"timePerDiv", sampling.secondsPerDivision},
                        {"sampleRate", rate},
                        {"channels", channels},
                        {"autosets", autosets_},
                        {"settings", settingsToJson(current)}};
    r["triggered"] = rollFrame ? nlohmann::json() : nlohmann::json(triggered_);
    if (rollFrame) r["rollFilled"] = roll_.filled();
    return r.dump();
}

void Acquisition::publish(const Settings &s, bool rollFrame) {
    // A record's frame was drawn when it was processed.
    if (rollFrame)
        screen_->showRoll({roll_.record(0), SDK_ROLL_LENGTH}, {roll_.record(1), SDK_ROLL_LENGTH},
                          drawOptions(s));
    auto frame = std::make_shared<Frame>();
    frame->number = ++frames_;
    frame->recordsFrame = frame->number;
    frame->readouts = readouts(s, store_.settings(), rollFrame);
    frame->message = encodeFrame(frame->readouts, screen_->pixels().data(), screen_->size().width,
                                 screen_->size().height);
    for (int c = 0; c < 2; ++c) {
        frame->voltage[c] = s.channel[c].voltage;
        frame->position[c] = s.channel[c].position;
        if (rollFrame)
            frame->records[c].assign(roll_.record(c) + SDK_ROLL_LENGTH - roll_.filled(),
                                     roll_.record(c) + SDK_ROLL_LENGTH);
        else
            frame->records[c].assign(screen_->frame().expanded(c).begin() + span_.first,
                                     screen_->frame().expanded(c).begin() + span_.end);
    }
    frame->firstEntry = rollFrame ? 0 : span_.first;
    frame->acq = rollFrame ? rollAcq_ : scope_->records().acquisition;
    frame->softTriggerIndex = softTriggerIndex_;
    frame->rollPace = rollFrame ? roll_.interval() : 0;
    frame->recordsVersion = takenVersion_;
    frame->triggered = !rollFrame && triggered_; // a roll step forces a trigger after its read
    if (options_.keepRawRecords) keepRaw(*frame, rollFrame);
    hub_.publish(std::move(frame));
    lastFrame_ = Clock::now();
    ++windowFrames_;
}

// The raw records as the last read delivered them: each channel's latest, or
// the last roll step's whole read.
void Acquisition::keepRaw(Frame &frame, bool rollFrame) const {
    const AcquisitionSettings &acq = rollFrame ? rollAcq_ : scope_->records().acquisition;
    const size_t entries = sduRecordEntries(&acq, SDU_RAW_RECORD);
    for (int c = 0; c < 2; ++c) {
        const sdk::Span<const uint16_t> raw = rollFrame ? raw_[c] : last_.records()[c];
        frame.raw[c].assign(raw.begin(), raw.begin() + entries);
    }
}

// While stopped the screen holds the last record as it was captured and
// measured: a new frame changes only the settings for the page's controls.
void Acquisition::publishHeld() {
    const std::shared_ptr<const Frame> held = hub_.latest();
    if (!held) return;
    nlohmann::json r = nlohmann::json::parse(held->readouts);
    r["frame"] = ++frames_;
    r["fps"] = 0;
    r["autosets"] = autosets_;
    r["settings"] = settingsToJson(store_.settings());
    auto frame = std::make_shared<Frame>(*held);
    frame->number = frames_;
    frame->readouts = r.dump();
    // The screen still shows the held record: nothing is drawn while stopped.
    frame->message = encodeFrame(frame->readouts, screen_->pixels().data(), screen_->size().width,
                                 screen_->size().height);
    hub_.publish(std::move(frame));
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

// Autosets asked for together are done once, as the newest of them.
struct AutosetRequests {
    uint64_t count = 0;
    uint64_t newest = 0; // the version of the newest
};

static AutosetRequests autosetRequests(const std::vector<SettingsStore::QueuedAction> &actions) {
    AutosetRequests r;
    for (const auto &a : actions)
        if (a.action == Action::Autoset) {
            ++r.count;
            r.newest = a.version;
        }
    return r;
}

void Acquisition::run(const std::atomic<bool> &stop) {
    uint64_t applied = 0;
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
            continue; // the next take has autoset's choice and the commands of meanwhile
        }
        const bool changed = taken.version != applied;
        if (changed) {
            applyGenerators(s);
            apply(s);
            applied = taken.version;
        }
        pace();
        if (!s.running) {
            if (changed) publishHeld();
            store_.waitForChange(taken.version, kIdlePause); // a command wakes it at once
            continue;
        }
        if (s.roll) {
            const double untilStep = roll(s);
            if (Clock::now() - lastFrame_ >= frameGap) publish(s, true);
            const auto untilFrame = lastFrame_ + frameGap - Clock::now();
            const double pause =
                std::min(untilStep, std::chrono::duration<double>(untilFrame).count());
            if (pause > 0)
                std::this_thread::sleep_for(std::chrono::duration<double>(std::min(pause, 0.02)));
            continue;
        }
        const Clock::time_point pollStart = Clock::now();
        if (!poll(s)) {
            if (!options_.instant) std::this_thread::sleep_for(kPollPause);
            continue;
        }
        process(s);
        if (s.sweep == kSingleSweep) store_.finishSingle(taken.runEpoch);
        publish(s, false);
        // The reading poll also waits for the next capture's pre-trigger part:
        // pause only for what the frame rate cap leaves after that.
        const auto pollTime = Clock::now() - pollStart;
        const auto next =
            lastFrame_ + std::chrono::duration_cast<Clock::duration>(frameGap) - pollTime;
        if (Clock::now() < next) std::this_thread::sleep_until(next);
    }
}

} // namespace viewer
