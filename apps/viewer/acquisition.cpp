#include "acquisition.h"

#include "SDKVESKDLL_units.h"
#include "cpu_time.h"
#include "frame_codec.h"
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
constexpr double kRollStepsPerDivision = 50;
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
      screen_(options.width, options.height) {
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
    acq_ = {s.triggerSource, 2,
            s.timeBase,      s.triggerPosition,
            s.recordLength,  static_cast<uint16_t>(s.alternate ? 1 : 0)};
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
    rollTiming_ = {0, 0, 0, 0};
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

void Acquisition::roll(const Settings &s) {
    const double division = sduSecondsPerDivision(s.timeBase);
    const double pace = division / kRollStepsPerDivision;
    if (rollTiming_.DivisionTime != division) {
        rollTiming_ = {0, division, 0, 0};
        for (auto &r : rollRecord_)
            std::fill(std::begin(r), std::end(r), 0);
    }
    static const Clock::time_point start = Clock::now();
    rollTiming_.CurrentTime =
        options_.instant
            ? rollTiming_.CurrentTime + pace * 1.001
            : std::chrono::duration<double>(Clock::now() - start).count() * options_.clockFactor;
    const double before = rollTiming_.LastStepTime;
    sdGetScrollData(options_.device, &acq_, &offsets_, &rollTiming_, 0, 0, raw_[0].data(),
                    raw_[1].data(), rollRecord_[0], rollRecord_[1], 0,
                    s.channel[0].coupling == kGroundCoupling,
                    s.channel[1].coupling == kGroundCoupling);
    if (rollTiming_.LastStepTime != before) readAtMicros_ = wallMicros();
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

// The measures from the settings the record was captured with; the settings
// in force now go with them for the page's controls.
std::string Acquisition::readouts(const Settings &s, const Settings &current, bool rollFrame) {
    double timePerDivision = 0;
    const double rate = sdDisplaySampling(s.channel[0].enabled, s.channel[1].enabled,
                                          s.triggerSource, s.timeBase, 0, &timePerDivision);
    nlohmann::json channels = nlohmann::json::array();
    const double interval = rollFrame ? sduSecondsPerDivision(s.timeBase) / kRollStepsPerDivision
                                      : sduSampleInterval(&acq_, SDU_EXPANDED_RECORD);
    for (int c = 0; c < 2; ++c) {
        SduMeasures m{};
        // The samples the screen shows of the channel.
        const SampleSpan shown = within(span_, windowFirst_, windowCount_);
        const uint16_t *record =
            rollFrame ? rollRecord_[c] : expanded_[c].data() + windowFirst_ + shown.first;
        const uint32_t count = rollFrame ? SDK_ROLL_LENGTH : shown.count();
        const bool measured = haveRecord_ || rollFrame;
        if (measured)
            sduMeasure(record, count, interval, s.channel[c].voltage, s.channel[c].position, &m);
        channels.push_back({{"vdiv", sduVoltsPerDivision(s.channel[c].voltage)},
                            {"frequency", m.Frequency},
                            {"vpp", m.PeakToPeak},
                            {"mean", m.Mean},
                            {"clipped", m.ClippedLow || m.ClippedHigh}});
    }
    nlohmann::json r = {{"frame", frames_},
                        {"readAt", readAtMicros_},
                        {"fps", current.running ? fps_ : 0},
                        {"cpuPerFrame", cpuPerFrame_},
                        {"timePerDiv", timePerDivision},
                        {"sampleRate", rate * 1e6},
                        {"channels", channels},
                        {"autosets", autosets_},
                        {"settings", settingsToJson(current)}};
    r["triggered"] = rollFrame ? nlohmann::json() : nlohmann::json(triggered_);
    return r.dump();
}

void Acquisition::publish(const Settings &s, bool rollFrame) {
    if (rollFrame) {
        uint16_t display[2][SDK_DISPLAY_LENGTH];
        for (int c = 0; c < 2; ++c) // the newest 500 codes as a trace
            std::copy(rollRecord_[c] + 1, rollRecord_[c] + SDK_ROLL_LENGTH, display[c]);
        draw(s, display, rollRecord_[0], rollRecord_[1]);
    } else {
        draw(s, display_, xy_[0], xy_[1]);
    }
    auto frame = std::make_shared<Frame>();
    frame->number = ++frames_;
    frame->readouts = readouts(s, store_.settings(), rollFrame);
    frame->message =
        encodeFrame(frame->readouts, screen_.pixels(), screen_.width(), screen_.height());
    for (int c = 0; c < 2; ++c) {
        frame->voltage[c] = s.channel[c].voltage;
        frame->position[c] = s.channel[c].position;
        if (rollFrame)
            frame->records[c].assign(rollRecord_[c], rollRecord_[c] + SDK_ROLL_LENGTH);
        else
            frame->records[c].assign(expanded_[c].begin() + span_.first,
                                     expanded_[c].begin() + span_.end);
    }
    frame->firstEntry = rollFrame ? 0 : span_.first;
    frame->acq = acq_;
    frame->softTriggerIndex = softTriggerIndex_;
    frame->rollPace = rollFrame ? sduSecondsPerDivision(s.timeBase) / kRollStepsPerDivision : 0;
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
            roll(s);
            if (Clock::now() - lastFrame_ >= frameGap) publish(s, true);
            if (!options_.instant) std::this_thread::sleep_for(std::chrono::microseconds(200));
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
