// The viewer as the SCPI engine's instrument: the same settings model as the
// page (every change is a page command, checked and applied alike), run,
// stop, single and autoset as the page's buttons do them, and what the
// screen shows (its record, its measures, its picture) from the frames the
// acquisition thread publishes. Nothing here calls the SDK: questions for
// the instrument go to the acquisition thread through SdkCalls.
#pragma once

#include "scpi/instrument.h"
#include "sdk_calls.h"
#include "shared_state.h"
#include "shown_record.h"

#include <atomic>
#include <chrono>
#include <mutex>

namespace viewer {

class ScpiInstrument : public scpi::Instrument {
  public:
    // `defaults`: the settings *RST returns to.
    ScpiInstrument(SettingsStore &store, FrameHub &hub, SdkCalls &calls, uint32_t device,
                   const Settings &defaults);

    std::string model() const override;
    uint32_t deviceIndex() const override { return device_; }
    scpi::ScopeSettings settings() const override;
    bool update(const std::function<void(scpi::ScopeSettings &)> &change,
                std::string &why) override;
    void reset() override;
    scpi::RunState runState() const override;
    void setRunState(scpi::RunState state) override;
    scpi::TriggerStatus triggerStatus() const override;
    bool autoset(std::string &why) override;
    scpi::CaptureResult digitize(std::chrono::milliseconds timeout) override;
    std::shared_ptr<const scpi::HeldRecord> heldRecord() const override;
    scpi::Measures measure(int channel) const override;
    bool screenPng(std::string &png) const override;
    bool selfTest() override;

    // Ends every wait under way and to come (the program stops).
    void abandon() { abandoned_ = true; }

  private:
    void send(const char *command);
    ShownRecord shown() const;
    bool instrumentAnswers(std::chrono::milliseconds timeout);

    SettingsStore &store_;
    FrameHub &hub_;
    SdkCalls &calls_;
    const uint32_t device_;
    const Settings defaults_;
    std::atomic<bool> abandoned_{false};
    std::mutex updateMutex_; // one SCPI change at a time
    mutable std::mutex shownMutex_;
    mutable std::shared_ptr<const Capture> shownCapture_; // the record of shown_
    mutable ShownRecord shown_;
};

} // namespace viewer
