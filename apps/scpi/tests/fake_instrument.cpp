#include "fake_instrument.h"

#include "record_geometry.h"

#include "SDKVESKDLL_units.h"

#include <cmath>
#include <thread>

namespace scpi::testing {
namespace {

constexpr double kPi = 3.14159265358979323846;

// 1 x 1 pixel, a valid PNG file.
constexpr unsigned char kPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
    0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0A, 0x49, 0x44, 0x41, 0x54, 0x78,
    0x9C, 0x63, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 0x01, 0x0D, 0x0A, 0x2D, 0xB4, 0x00,
    0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

double volts(const Signal &s, Coupling coupling, double t) {
    if (coupling == Coupling::Ground) return 0;
    const double phase = t * s.frequency - std::floor(t * s.frequency);
    const double wave =
        s.shape == Signal::Sine ? std::sin(2 * kPi * phase) / 2 : (phase < 0.5 ? 0.5 : -0.5);
    return wave * s.amplitude + (coupling == Coupling::AC ? 0 : s.offset);
}

std::vector<uint16_t> synthesise(const Signal &signal, const ChannelSettings &c,
                                 const AcquisitionSettings &acq, uint16_t kind) {
    std::vector<uint16_t> codes(sduRecordEntries(&acq, kind));
    const double interval = sduSampleInterval(&acq, kind);
    const double trigger = sduTriggerIndex(&acq, kind);
    for (size_t i = 0; i < codes.size(); ++i) {
        const double t = (static_cast<double>(i) - trigger) * interval;
        codes[i] = sduVoltsToCode(volts(signal, c.coupling, t), c.voltageCode, c.position);
    }
    return codes;
}

std::string invalid(const ScopeSettings &s) {
    for (const ChannelSettings &c : s.channel) {
        if (c.voltageCode > 8) return "no such voltage range";
        if (c.position > 255) return "position beyond the screen";
    }
    if (s.timeBase > 24) return "no such time base";
    if (s.triggerPosition > 100) return "trigger position above 100 %";
    if (s.recordLength != 10 && s.recordLength != 32) return "record of 10240 or 32768 entries";
    if (s.roll && s.timeBase < 16) return "roll mode needs 1 ms/div or slower";
    return {};
}

} // namespace

bool sameSettings(const ScopeSettings &a, const ScopeSettings &b) {
    for (int k = 0; k < 2; ++k) {
        const ChannelSettings &x = a.channel[k], &y = b.channel[k];
        if (x.display != y.display || x.voltageCode != y.voltageCode || x.coupling != y.coupling ||
            x.position != y.position)
            return false;
    }
    return a.timeBase == b.timeBase && a.triggerSource == b.triggerSource && a.slope == b.slope &&
           a.triggerLevel == b.triggerLevel && a.triggerPosition == b.triggerPosition &&
           a.sweep == b.sweep && a.recordLength == b.recordLength &&
           a.interpolation == b.interpolation && a.alternate == b.alternate && a.xy == b.xy &&
           a.roll == b.roll;
}

ScopeSettings fakeDefaults() {
    ScopeSettings s;
    s.timeBase = 16; // 1 ms/div: ten periods of channel 1's 1 kHz
    return s;
}

FakeInstrument::FakeInstrument() : settings_(fakeDefaults()) {
    signal[1] = {Signal::Square, 2500, 1, 0};
}

ScopeSettings FakeInstrument::settings() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return settings_;
}

bool FakeInstrument::update(const std::function<void(ScopeSettings &)> &change, std::string &why) {
    std::lock_guard<std::mutex> lock(mutex_);
    ScopeSettings next = settings_;
    change(next);
    why = invalid(next);
    if (!why.empty()) return false;
    settings_ = next;
    heldIsCurrent_ = false;
    return true;
}

void FakeInstrument::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    settings_ = fakeDefaults();
    state_ = RunState::Running;
    heldIsCurrent_ = false;
}

RunState FakeInstrument::runState() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return state_;
}

void FakeInstrument::setRunState(RunState state) {
    std::lock_guard<std::mutex> lock(mutex_);
    state_ = state;
}

TriggerStatus FakeInstrument::triggerStatus() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (state_ == RunState::Stopped) return TriggerStatus::Stopped;
    return captured_ ? TriggerStatus::Triggered : TriggerStatus::Waiting;
}

bool FakeInstrument::autoset(std::string &) {
    std::lock_guard<std::mutex> lock(mutex_);
    settings_.channel[0].voltageCode = 5; // 2 Vpp over 4 divisions of 500 mV
    settings_.channel[1].voltageCode = 4;
    settings_.timeBase = 15;
    heldIsCurrent_ = false;
    return true;
}

void FakeInstrument::failCaptures(std::optional<CaptureResult> result) {
    std::lock_guard<std::mutex> lock(mutex_);
    failCaptures_ = result;
}

CaptureResult FakeInstrument::digitize(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (failCaptures_) {
        const CaptureResult result = *failCaptures_;
        lock.unlock();
        if (result == CaptureResult::Timeout) std::this_thread::sleep_for(timeout);
        return result;
    }
    held_ = capture(settings_);
    captured_ = true;
    state_ = RunState::Stopped;
    return CaptureResult::Captured;
}

std::shared_ptr<const HeldRecord> FakeInstrument::heldRecord() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // While running, a new record for the settings in force (the same one
    // until they change: the signals are periodic and the fake has no noise).
    if (state_ != RunState::Stopped && !heldIsCurrent_) {
        held_ = capture(settings_);
        heldIsCurrent_ = true;
    }
    return held_;
}

namespace {

bool sameRecord(const ScopeSettings &a, const ScopeSettings &b) {
    for (int k = 0; k < 2; ++k) {
        const ChannelSettings &x = a.channel[k], &y = b.channel[k];
        if (x.voltageCode != y.voltageCode || x.coupling != y.coupling || x.position != y.position)
            return false;
    }
    return a.timeBase == b.timeBase && a.triggerSource == b.triggerSource &&
           a.triggerPosition == b.triggerPosition && a.recordLength == b.recordLength;
}

} // namespace

std::shared_ptr<const HeldRecord> FakeInstrument::capture(const ScopeSettings &s) const {
    if (lastCapture_ && sameRecord(s, lastCaptureSettings_)) {
        auto copy = std::make_shared<HeldRecord>(*lastCapture_);
        copy->sequence = ++sequence_;
        return copy;
    }
    auto r = std::make_shared<HeldRecord>();
    const AcquisitionSettings acq = acquisitionOf(s);
    r->timeBase = acq.TimeBase;
    r->triggerPosition = acq.TriggerPosition;
    r->recordLength = acq.RecordLength;
    r->triggerSource = acq.TriggerSource;
    r->channelMode = acq.ChannelMode;
    for (int k = 0; k < 2; ++k) {
        HeldRecord::Channel &c = r->channel[k];
        c.voltageCode = s.channel[k].voltageCode;
        c.position = s.channel[k].position;
        c.raw = synthesise(signal[k], s.channel[k], acq, SDU_RAW_RECORD);
        c.expanded = synthesise(signal[k], s.channel[k], acq, SDU_EXPANDED_RECORD);
    }
    r->sequence = ++sequence_;
    lastCapture_ = r;
    lastCaptureSettings_ = s;
    return r;
}

bool FakeInstrument::screenPng(std::string &png) const {
    png.assign(reinterpret_cast<const char *>(kPng), sizeof kPng);
    return true;
}

} // namespace scpi::testing
