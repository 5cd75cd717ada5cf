#include "scpi_instrument.h"

#include "scpi/kit_measures.h"
#include "scpi/record_geometry.h"
#include "scpi_settings.h"
#include "screen_png.h"

#include <thread>

namespace viewer {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How often a wait looks at the frames, and how long it waits at most for
// autoset and for an answer from the instrument (which waits for the poll
// under way: up to 12 s before a capture at the slowest time base).
constexpr milliseconds kWaitStep{1};
constexpr milliseconds kAutosetLimit{60000};
constexpr milliseconds kAnswerLimit{15000};

} // namespace

ScpiInstrument::ScpiInstrument(SettingsStore &store, FrameHub &hub, SdkCalls &calls,
                               uint32_t device, const Settings &defaults)
    : store_(store), hub_(hub), calls_(calls), device_(device), defaults_(defaults) {}

std::string ScpiInstrument::model() const {
    return store_.simulated() ? "simulated two-channel USB oscilloscope"
                              : "two-channel USB oscilloscope";
}

scpi::ScopeSettings ScpiInstrument::settings() const { return engineSettings(store_.settings()); }

bool ScpiInstrument::update(const std::function<void(scpi::ScopeSettings &)> &change,
                            std::string &why) {
    std::lock_guard<std::mutex> lock(updateMutex_);
    const scpi::ScopeSettings before = settings();
    scpi::ScopeSettings after = before;
    change(after);
    const nlohmann::json command = commandFor(before, after);
    return command.empty() || store_.command(command.dump(), why);
}

void ScpiInstrument::send(const char *command) {
    std::string error;
    store_.command(command, error); // an action alone: always sound
}

void ScpiInstrument::reset() {
    std::string error;
    store_.command(resetCommand(defaults_).dump(), error);
}

scpi::RunState ScpiInstrument::runState() const {
    const Settings s = store_.settings();
    if (!s.running) return scpi::RunState::Stopped;
    return s.sweep == kSingleSweep ? scpi::RunState::Single : scpi::RunState::Running;
}

void ScpiInstrument::setRunState(scpi::RunState state) {
    switch (state) {
    case scpi::RunState::Running:
        return send(R"({"action":"run"})");
    case scpi::RunState::Stopped:
        return send(R"({"action":"stop"})");
    case scpi::RunState::Single:
        return send(R"({"action":"single"})");
    }
}

// Waiting while no record captured with the settings in force is on screen.
scpi::TriggerStatus ScpiInstrument::triggerStatus() const {
    const uint64_t version = store_.version();
    if (!store_.settings().running) return scpi::TriggerStatus::Stopped;
    const std::shared_ptr<const Frame> f = hub_.latest();
    if (!f || !f->capture || f->capture->settingsVersion < version)
        return scpi::TriggerStatus::Waiting;
    return f->capture->triggered ? scpi::TriggerStatus::Triggered : scpi::TriggerStatus::Forced;
}

bool ScpiInstrument::autoset(std::string &why) {
    uint64_t asked = 0;
    if (!store_.command(R"({"action":"autoset"})", why, &asked)) return false;
    const Clock::time_point end = Clock::now() + kAutosetLimit;
    while (store_.autosetServed() < asked) {
        if (abandoned_ || Clock::now() > end) {
            why = abandoned_ ? "the program stops" : "autoset did not finish within 60 s";
            return false;
        }
        std::this_thread::sleep_for(kWaitStep);
    }
    return true;
}

// One capture with the settings in force, then held: the page's Run and, on
// the first record captured with it, Stop. In single sweep the page's
// Single, which stops by itself (Run would leave single sweep).
scpi::CaptureResult ScpiInstrument::digitize(milliseconds timeout) {
    const bool single = store_.settings().sweep == kSingleSweep;
    uint64_t asked = 0;
    std::string error;
    store_.command(single ? R"({"action":"single"})" : R"({"action":"run"})", error, &asked);
    const Clock::time_point end = Clock::now() + timeout;
    for (;;) {
        const std::shared_ptr<const Frame> f = hub_.latest();
        const Capture *c = f ? f->capture.get() : nullptr;
        if (c && c->settingsVersion >= asked) {
            if (!single || c->roll) send(R"({"action":"stop"})");
            return c->triggered ? scpi::CaptureResult::Captured : scpi::CaptureResult::Forced;
        }
        if (abandoned_) return scpi::CaptureResult::NoInstrument;
        if (Clock::now() > end)
            return instrumentAnswers(kAnswerLimit) ? scpi::CaptureResult::Timeout
                                                   : scpi::CaptureResult::NoInstrument;
        std::this_thread::sleep_for(kWaitStep);
    }
}

ShownRecord ScpiInstrument::shown() const {
    const std::shared_ptr<const Frame> f = hub_.latest();
    if (!f || !f->capture) return {};
    std::lock_guard<std::mutex> lock(shownMutex_);
    if (!shown_.held || shownCapture_ != f->capture) {
        shown_ = shownRecord(*f->capture);
        shownCapture_ = f->capture;
    }
    return shown_;
}

std::shared_ptr<const scpi::HeldRecord> ScpiInstrument::heldRecord() const { return shown().held; }

// What the page's readouts measure, with the kit's waveform measures.
scpi::Measures ScpiInstrument::measure(int channel) const {
    const ShownRecord s = shown();
    if (!s.held || channel < 0 || channel > 1 || s.count == 0) return {};
    const scpi::HeldRecord::Channel &c = s.held->channel[channel];
    return scpi::kitMeasures(c.expanded.data() + s.first, s.count,
                             scpi::geometryOf(*s.held, false).interval, c.voltageCode, c.position);
}

// The picture the page paints from the newest frame.
bool ScpiInstrument::screenPng(std::string &png) const {
    const std::shared_ptr<const Frame> f = hub_.latest();
    IndexedScreen screen;
    if (!f || !decodeFrame(f->message, screen)) return false;
    png = viewer::screenPng(screen);
    return true;
}

bool ScpiInstrument::selfTest() { return instrumentAnswers(kAnswerLimit); }

bool ScpiInstrument::instrumentAnswers(milliseconds timeout) {
    const std::optional<bool> present =
        calls_.ask([](sdkveskdll::Instrument &scope) { return scope.present(); }, timeout);
    return present.value_or(false);
}

} // namespace viewer
