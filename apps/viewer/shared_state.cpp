#include "shared_state.h"

#include <algorithm>

namespace viewer {

SettingsStore::SettingsStore(const Settings &initial, bool simulated)
    : settings_(initial), initial_(initial), simulated_(simulated) {}

bool SettingsStore::command(std::string_view body, std::string &error, uint64_t *made) {
    std::lock_guard<std::mutex> lock(mutex_);
    Command c;
    if (!parseCommand(body, settings_, initial_, simulated_, c, error)) return false;
    const Settings before = settings_;
    Settings &s = settings_;
    s = c.settings;
    switch (c.action) {
    case Action::Run:
        if (s.sweep == kSingleSweep) s.sweep = sweepBeforeSingle_;
        s.running = true;
        break;
    case Action::Stop:
        s.running = false;
        break;
    case Action::Single:
        s.sweep = kSingleSweep;
        s.running = true;
        break;
    default:
        break;
    }
    if (s.running) s.history = 0; // the newest record is on screen while running
    if (before.sweep != kSingleSweep && s.sweep == kSingleSweep) sweepBeforeSingle_ = before.sweep;
    ++version_;
    if (c.action == Action::Run || c.action == Action::Stop || c.action == Action::Single ||
        c.action == Action::Defaults || s.running != before.running || s.sweep != before.sweep)
        ++runEpoch_;
    for (int f = 0; f < kAutosetFieldCount; ++f)
        if (c.autosetFields & (1u << f)) autosetFieldVersion_[f] = version_;
    if (c.action != Action::None) actions_.push_back({c.action, version_});
    if (made) *made = version_;
    changed_.notify_all();
    return true;
}

void SettingsStore::describeInstrument(nlohmann::json tables) {
    std::lock_guard<std::mutex> lock(mutex_);
    instrument_ = std::move(tables);
}

nlohmann::json SettingsStore::instrument() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return instrument_;
}

Settings SettingsStore::settings() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return settings_;
}

uint64_t SettingsStore::version() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return version_;
}

void SettingsStore::waitForChange(uint64_t version, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return version_ != version; });
}

SettingsStore::Snapshot SettingsStore::take() {
    std::lock_guard<std::mutex> lock(mutex_);
    Snapshot snapshot{settings_, version_, runEpoch_, {}};
    snapshot.actions.swap(actions_);
    return snapshot;
}

uint64_t SettingsStore::finishAutoset(uint64_t requestVersion, const AutosetOutcome &outcome) {
    std::lock_guard<std::mutex> lock(mutex_);
    uint32_t fields = 0;
    for (int f = 0; f < kAutosetFieldCount; ++f)
        if (autosetFieldVersion_[f] <= requestVersion) fields |= 1u << f;
    settings_ = withAutoset(settings_, outcome, fields);
    autosetServed_ = std::max(autosetServed_, requestVersion);
    return ++version_;
}

uint64_t SettingsStore::autosetServed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return autosetServed_;
}

uint64_t SettingsStore::finishSingle(uint64_t runEpoch) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (runEpoch == runEpoch_ && settings_.sweep == kSingleSweep) settings_.running = false;
    return ++version_;
}

void FrameHub::publish(std::shared_ptr<const Frame> frame) {
    Listener listener;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        latest_ = frame;
        listener = listener_;
    }
    if (listener) listener(std::move(frame));
}

std::shared_ptr<const Frame> FrameHub::latest() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return latest_;
}

void FrameHub::listen(Listener listener) {
    std::lock_guard<std::mutex> lock(mutex_);
    listener_ = std::move(listener);
}

} // namespace viewer
