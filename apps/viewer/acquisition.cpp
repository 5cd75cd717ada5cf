#include "acquisition.h"

#include "SDKVESKDLL_units.h"
#include "cpu_time.h"
#include "frame_codec.h"
#include "measure.h"
#include "sample_span.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <thread>

namespace viewer {
namespace {

constexpr uint16_t kUnread = 0xFFFF; // a read leaves entry 1 within 0..255
constexpr uint16_t kGroundCoupling = 2;
constexpr uint16_t kAutosetStartTimeBase = 13;
constexpr uint16_t kExternalSource = 2;
constexpr uint16_t kMargin = 20;
constexpr TraceColor kTraceColors[2] = {{255, 220, 0}, {0, 200, 255}};
constexpr auto kIdlePause = std::chrono::milliseconds(20);
constexpr auto kPollPause = std::chrono::milliseconds(1);

int64_t wallMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

uint16_t levelWord(const OffsetSettings &o, uint16_t source) {
    return source == 1 ? o.Ch2TriggerLevel : o.Ch1TriggerLevel;
}

} // namespace

Acquisition::Acquisition(const AcquisitionOptions &options, SettingsStore &store, FrameHub &hub,
                         const SimulatorLink &simulator)
    : options_(options), store_(store), hub_(hub), simulator_(simulator),
      screen_(options.width, options.height), roll_(options.instant) {
    for (int c = 0; c < 2; ++c) {
        raw_[c].assign(SDK_RECORD_32K, 0);
        last_[c].assign(SDK_RECORD_32K, 0);
        expanded_[c].assign(SDK_RECORD_32K, 0);
    }
}

bool Acquisition::open(std::string &error) {
    if (!screen_.valid()) {
        error = "no drawing surface of " + std::to_string(options_.width) + "x" +
                std::to_string(options_.height);
        return false;
    }
    if (sdSearchDevice(options_.device) != 1) {
        error = "no instrument found (device " + std::to_string(options_.device) + ")";
        return false;
    }
    sdInitLevelRange(options_.device);
    return true;
}

// In the order the library's own procedures use.
void Acquisition::apply(const Settings &s) {
    const Channel &c1 = s.channel[0], &c2 = s.channel[1];
    // A roll step reads a whole record for one sample: the shorter one.
    const uint16_t length = s.roll ? uint16_t(10) : s.recordLength;
    acq_ = {s.triggerSource,   2,      s.timeBase,
            s.triggerPosition, length, static_cast<uint16_t>(s.alternate ? 1 : 0)};
    trigger_ = {0, 0, 0, s.sweep, s.slope};
    offsets_ = {c1.position, c2.position, sduTriggerLevel(s.level, c1.voltage, c1.position),
                sduTriggerLevel(s.level, c2.voltage, c2.position),
                sduTriggerLevel(s.level, c1.voltage, 128)};
    const uint32_t dev = options_.device;
    sdSetVoltageAndCoupling(dev, c1.voltage, c2.voltage, c1.coupling, c2.coupling,
                            acq_.TriggerSource);
    sdSetOffset(dev, &offsets_, c1.voltage, c2.voltage, acq_.TriggerSource, 0);
    sdSetTriggerAndSampleRate(dev, trigger_.TriggerSlope, &acq_, trigger_.TriggerFilter);
    sdSetFilt(dev, &trigger_);
    sdCaptureStart(dev);
    sdTriggerEnabled(dev);
    roll_.restartClock();
}

static bool differs(const Generator &a, const Generator &b) {
    return a.wave != b.wave || a.frequency != b.frequency || a.amplitude != b.amplitude ||
           a.offset != b.offset || a.noise != b.noise;
}

// Only a changed generator is sent, so the others keep their phase and noise.
void Acquisition::applyGenerators(const Settings &s) {
    if (!simulator_.available()) return;
    for (int c = 0; c < 2; ++c) {
        if (generatorsSent_ && !differs(s.generator[c], sentGenerators_[c])) continue;
        sentGenerators_[c] = s.generator[c];
        SimSignal signal{};
        simulator_.getSignal(options_.device, c + 1, signal); // keeps the phase
        const Generator &g = s.generator[c];
        signal.waveform = g.wave;
        signal.frequency = g.frequency;
        signal.amplitude = g.amplitude;
        signal.offset = g.offset;
        signal.noise = g.noise;
        simulator_.setSignal(options_.device, c + 1, signal);
    }
    generatorsSent_ = true;
}

// As the demo applies it: autoset's voltage ranges and positions, and the one
// time base rule; the viewer's own trigger and record choices stay.
AutosetOutcome Acquisition::autoset(const Settings &s) {
    AcquisitionSettings acq = {s.triggerSource, 2, kAutosetStartTimeBase, s.triggerPosition,
                               s.recordLength,  0};
    TriggerSettings trigger = {0, 0, 0, s.sweep, s.slope};
    OffsetSettings offsets = {64, 192, 64, 192, 128};
    AutosetOutcome outcome;
    outcome.result = {0, 0, 0, 0, 0, 0, 0, 1, 1};
    sdAutoset(options_.device, &acq, &outcome.result, &trigger, &offsets, 0);
    outcome.position[0] = offsets.Ch1Position;
    outcome.position[1] = offsets.Ch2Position;
    return outcome;
}

// One poll; true when it read a record.
bool Acquisition::poll(const Settings &s) {
    raw_[0][1] = kUnread;
    const uint16_t phase =
        sdGetData(options_.device, s.channel[0].voltage, s.channel[1].voltage, raw_[0].data(),
                  raw_[1].data(), &acq_, &trigger_, &offsets_, 0, 0);
    if (raw_[0][1] == kUnread) {
        ++emptyPolls_;
        return false;
    }
    readAtMicros_ = wallMicros();
    // Past the auto sweep's limit of empty polls the library forces a trigger.
    triggered_ = !(s.sweep == kAutoSweep && emptyPolls_ > sduAutoSweepLimit(&acq_));
    emptyPolls_ = 0;
    const size_t n = s.recordLength == 10 ? SDK_RECORD_10K : SDK_RECORD_32K;
    // In alternate mode each channel keeps the last record triggered on itself.
    for (int c = 0; c < 2; ++c)
        if (!s.alternate || phase == c) std::copy_n(raw_[c].begin(), n, last_[c].begin());
    haveRecord_ = true;
    return true;
}

// Expansion, optional software trigger, decimation and the XY points.
void Acquisition::process(const Settings &s) {
    AcquisitionSettings acq = acq_;
    for (int c = 0; c < 2; ++c)
        sdChannelDataBuffer(&acq, s.interpolation, expanded_[c].data(), last_[c].data());
    AcquisitionSettings shown = acq_;
    span_ = expandedSamples(acq_, s.interpolation);
    softTriggerIndex_ = -1;
    const uint16_t source = acq_.TriggerSource == 1 ? 1 : 0;
    const uint16_t level = levelWord(offsets_, source);
    if (s.softTrigger && softTriggerPossible(s)) {
        // The crossing found in software leads a 10240-entry window of the
        // record, which is decimated as a 10K record.
        const uint16_t percent = std::min<uint16_t>(acq_.TriggerPosition, 100);
        const int windowTrigger = std::min(static_cast<int>(percent * 102.4), SDK_RECORD_10K - 1);
        const uint16_t index = sdSoftFindTriggerPoint(
            percent, 0, level, s.triggerSource == kExternalSource ? 0 : s.slope,
            expanded_[source].data());
        sdSoftFindTriggerPointCopy(percent, index, expanded_[1 - source].data());
        softTriggerIndex_ = windowTrigger;
        shown.RecordLength = 10;
        span_ = within(span_, uint32_t(index - windowTrigger), SDK_RECORD_10K);
    }
    sduScreenWindow(&shown, &windowFirst_, &windowCount_);
    for (int c = 0; c < 2; ++c) {
        sdGetDisplayData(&shown, display_[c], expanded_[c].data());
        for (uint32_t i = 0; i < SDK_ROLL_LENGTH; ++i)
            xy_[c][i] = expanded_[c][windowFirst_ +
                                     uint64_t(i) * (windowCount_ - 1) / (SDK_ROLL_LENGTH - 1)];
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
            options_.device, acq_, offsets_, [this] { return rollClock(); }, grounded,
            raw_[0].data(), raw_[1].data()))
        readAtMicros_ = wallMicros();
    return options_.instant ? 0 : roll_.untilNext(rollClock()) / options_.clockFactor;
}

void Acquisition::draw(const Settings &s, const uint16_t (&display)[2][SDK_DISPLAY_LENGTH],
                       uint16_t *xy0, uint16_t *xy1) {
    screen_.clear();
    PanelRect panel{static_cast<uint16_t>(screen_.width()),
                    static_cast<uint16_t>(screen_.height()),
                    kMargin,
                    kMargin,
                    kMargin,
                    kMargin};
    const SdkDeviceContext dc = screen_.context();
    sdMainPanelDrawGrid(dc, &panel);
    if (s.xy) {
        sdDisplayDataXYMode(dc, &panel, 1, xy0, xy1);
        return;
    }
    for (int c = 0; c < 2; ++c) {
        if (!s.channel[c].enabled) continue;
        TraceColor color = kTraceColors[c];
        uint16_t codes[SDK_DISPLAY_LENGTH];
        std::copy(std::begin(display[c]), std::end(display[c]), codes);
        sdDisplayData(dc, &panel, 1, codes, &color);
    }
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
            raw_[c].data() + 1, sduRecordEntries(&acq_, SDU_RAW_RECORD) - 1,
            sduSampleInterval(&acq_, SDU_RAW_RECORD), channel.voltage, channel.position);
        if (full.Frequency > 0) m.Frequency = full.Frequency;
        aliased = m.Frequency > 0.5 / roll_.interval();
    } else if (haveRecord_) {
        const SampleSpan shown = within(span_, windowFirst_, windowCount_);
        m = measureRecord(expanded_[c].data() + windowFirst_ + shown.first, shown.count(),
                          sduSampleInterval(&acq_, SDU_EXPANDED_RECORD), channel.voltage,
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
    double timePerDivision = 0;
    double rate = 1e6 * sdDisplaySampling(s.channel[0].enabled, s.channel[1].enabled,
                                          s.triggerSource, s.timeBase, 0, &timePerDivision);
    if (rollFrame) rate = 1 / roll_.interval();
    nlohmann::json channels = nlohmann::json::array();
    for (int c = 0; c < 2; ++c)
        channels.push_back(channelReadouts(s, c, rollFrame));
    nlohmann::json r = {{"frame", frames_},
                        {"readAt", readAtMicros_},
                        {"fps", current.running ? fps_ : 0},
                        {"cpuPerFrame", cpuPerFrame_},
                        {"timePerDiv", timePerDivision},
                        {"sampleRate", rate},
                        {"channels", channels},
                        {"autosets", autosets_},
                        {"settings", settingsToJson(current)}};
    r["triggered"] = rollFrame ? nlohmann::json() : nlohmann::json(triggered_);
    if (rollFrame) r["rollFilled"] = roll_.filled();
    return r.dump();
}

void Acquisition::publish(const Settings &s, bool rollFrame) {
    if (rollFrame) {
        uint16_t display[2][SDK_DISPLAY_LENGTH];
        uint16_t xy[2][SDK_ROLL_LENGTH];
        for (int c = 0; c < 2; ++c) { // the newest 500 codes as a trace
            std::copy(roll_.record(c) + 1, roll_.record(c) + SDK_ROLL_LENGTH, display[c]);
            std::copy(roll_.record(c), roll_.record(c) + SDK_ROLL_LENGTH, xy[c]);
        }
        draw(s, display, xy[0], xy[1]);
    } else {
        draw(s, display_, xy_[0], xy_[1]);
    }
    auto frame = std::make_shared<Frame>();
    frame->number = ++frames_;
    frame->recordsFrame = frame->number;
    frame->readouts = readouts(s, store_.settings(), rollFrame);
    frame->message =
        encodeFrame(frame->readouts, screen_.pixels(), screen_.width(), screen_.height());
    for (int c = 0; c < 2; ++c) {
        frame->voltage[c] = s.channel[c].voltage;
        frame->position[c] = s.channel[c].position;
        if (rollFrame)
            frame->records[c].assign(roll_.record(c) + SDK_ROLL_LENGTH - roll_.filled(),
                                     roll_.record(c) + SDK_ROLL_LENGTH);
        else
            frame->records[c].assign(expanded_[c].begin() + span_.first,
                                     expanded_[c].begin() + span_.end);
    }
    frame->firstEntry = rollFrame ? 0 : span_.first;
    frame->acq = acq_;
    frame->softTriggerIndex = softTriggerIndex_;
    frame->rollPace = rollFrame ? roll_.interval() : 0;
    hub_.publish(std::move(frame));
    lastFrame_ = Clock::now();
    ++windowFrames_;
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
    frame->message =
        encodeFrame(frame->readouts, screen_.pixels(), screen_.width(), screen_.height());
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
        SettingsStore::Snapshot taken = store_.take();
        const Settings &s = taken.settings;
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
            std::this_thread::sleep_for(kIdlePause);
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
