// A stand-in for the program that owns the SDK: settings checked as the
// viewer checks them, and records synthesised from two known signals by the
// kit's own rules (codes by sduVoltsToCode, times by sduSampleInterval and
// sduTriggerIndex), so that measures and waveforms can be checked against
// the signals' truth. Thread-safe, as the interface asks.
#pragma once

#include "instrument.h"

#include <mutex>

namespace scpi::testing {

struct Signal {
    enum Shape { Sine, Square } shape = Sine;
    double frequency = 1000; // Hz
    double amplitude = 2;    // volts peak to peak
    double offset = 0;       // volts
};

class FakeInstrument : public Instrument {
  public:
    FakeInstrument();

    std::string model() const override { return "Fake two-channel scope"; }
    uint32_t deviceIndex() const override { return 0; }
    ScopeSettings settings() const override;
    bool update(const std::function<void(ScopeSettings &)> &change, std::string &why) override;
    void reset() override;
    RunState runState() const override;
    void setRunState(RunState state) override;
    TriggerStatus triggerStatus() const override;
    bool autoset(std::string &why) override;
    CaptureResult digitize(std::chrono::milliseconds timeout) override;
    std::shared_ptr<const HeldRecord> heldRecord() const override;
    bool screenPng(std::string &png) const override;
    bool selfTest() override { return true; }

    // The signals on the two inputs.
    Signal signal[2];
    // What digitize() reports instead of capturing, when set.
    void failCaptures(std::optional<CaptureResult> result);

  private:
    std::shared_ptr<const HeldRecord> capture(const ScopeSettings &s) const;

    mutable std::mutex mutex_;
    std::optional<CaptureResult> failCaptures_;
    ScopeSettings settings_;
    RunState state_ = RunState::Running;
    bool captured_ = false;
    mutable std::shared_ptr<const HeldRecord> held_;
    mutable bool heldIsCurrent_ = false; // while running: held_ has the settings in force
    mutable uint64_t sequence_ = 0;
    // The last record synthesised and its settings: the same settings give
    // the same codes, so a capture with them copies instead.
    mutable std::shared_ptr<const HeldRecord> lastCapture_;
    mutable ScopeSettings lastCaptureSettings_;
};

// The default settings the fake starts from and *RST returns to.
ScopeSettings fakeDefaults();

// Every field equal.
bool sameSettings(const ScopeSettings &a, const ScopeSettings &b);

} // namespace scpi::testing
