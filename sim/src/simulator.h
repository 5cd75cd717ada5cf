// The simulator: the table of instruments, the clock, the lock, and the
// configuration from the control interface or the environment.
#pragma once

#include "description.h"
#include "instrument.h"

#include <chrono>
#include <mutex>
#include <string>

namespace sim {

class Simulator {
  public:
    // The one simulator, with the environment's description applied the
    // first time it is asked for.
    static Simulator &instance();

    std::mutex &mutex() { return mutex_; }

    // The device if it is in the table, whether it answers or not.
    Instrument *slot(uint32_t dev) { return dev < SIM_MAX_DEVICES ? &devices_[dev] : nullptr; }
    // The device if it answers (in the table, within the count, present).
    Instrument *answering(uint32_t dev);
    Timeline timeline(Instrument &device);

    void reset();
    bool configure(std::string_view description);
    const std::string &lastError() const { return lastError_; }
    void setInstant(bool instant) { instant_ = instant; }
    void setClockFactor(double factor);
    void setDeviceCount(uint32_t count) { deviceCount_ = count; }

  private:
    Simulator();
    void apply(const Description &d);
    double wallNow() const;

    std::mutex mutex_;
    Instrument devices_[SIM_MAX_DEVICES];
    uint32_t deviceCount_ = 1;
    bool instant_ = false;
    double clockFactor_ = 1;
    // Real time: clockBase_ + factor x (wall time since wallEpoch_).
    std::chrono::steady_clock::time_point wallEpoch_;
    double clockBase_ = 0;
    std::string lastError_;
};

} // namespace sim
