// One simulated instrument: the settings it holds, its capture timeline and
// the records it delivers.
#pragma once

#include "DSOVESKUSB_sim.h"
#include "SDKVESKDLL.h"
#include "front_end.h"
#include "waveform.h"

#include <cstdint>
#include <limits>

namespace sim {

// The instrument's clock as one call sees it. In instant mode the clock is
// the device's own and only jumps forward; in real time it is the wall clock
// times the clock factor and cannot be moved.
class Timeline {
  public:
    Timeline(bool instant, double wallNow, double &virtualNow)
        : instant_(instant), wallNow_(wallNow), virtualNow_(virtualNow) {}
    bool instant() const { return instant_; }
    double now() const { return instant_ ? virtualNow_ : wallNow_; }
    void advanceTo(double t) {
        if (instant_ && t > virtualNow_) virtualNow_ = t;
    }

  private:
    bool instant_;
    double wallNow_;
    double &virtualNow_;
};

// What the driver entries have told the instrument.
struct HeldSettings {
    uint16_t voltage[2] = {6, 6};
    uint16_t coupling[2] = {CouplingDC, CouplingDC};
    SamplingSettings sampling{12, 50, 0, 2, 0};
    uint16_t slope = 0;
    OffsetSettings offsets{128, 128, 128, 128, 128};
    uint16_t filter[3] = {0, 0, 0};
};

// What the control interface sets.
struct InstrumentConfig {
    Generator generator[2];
    uint64_t seed = 1;
    uint16_t variant = 0;
    bool present = true;
    bool noTrigger = false;
    uint32_t readsUntilVanish = 0; // 0: never
    uint32_t slowReadMs = 0;
};

InstrumentConfig defaultConfig();

class Instrument {
  public:
    explicit Instrument(uint32_t index) : index_(index), config_(defaultConfig()) {}

    InstrumentConfig &config() { return config_; }
    HeldSettings &held() { return held_; }
    double &virtualClock() { return virtualClock_; }
    void resetRuntime();

    void captureStart(const Timeline &t);
    void triggerEnabled(const Timeline &t);
    void forceTrigger(const Timeline &t);
    // 0 waiting for the trigger (or idle), 1 recording after it, 2 ready.
    uint16_t captureState(Timeline &t, uint32_t *captureWord);
    // Fills recordEntries(lengthCode) entries of each channel.
    void read(Timeline &t, uint16_t *ch1, uint16_t *ch2, uint16_t lengthCode);

    void status(SimStatus &out, const Timeline &t) const;

  private:
    struct Capture {
        bool running = false;
        bool armed = false;
        double start = 0;
        double triggerTime = std::numeric_limits<double>::infinity();
        uint32_t number = 0;
        HeldSettings settings;
        Generator generator[2];
        bool noTrigger = false;
    };
    // Where a record's samples come from: sample k lies (k - referenceIndex)
    // sample intervals after referenceTime.
    struct RecordSource {
        const HeldSettings *settings;
        const Generator *generator;
        double referenceTime;
        int64_t referenceIndex;
        double interval;
        uint64_t noiseRecord;
        uint16_t header;
    };

    double nextTrigger(const Capture &c, double from) const;
    double recordEnd(const Capture &c) const;
    void fill(const RecordSource &src, int channel, uint16_t *out, uint32_t entries) const;

    uint32_t index_;
    InstrumentConfig config_;
    HeldSettings held_;
    Capture capture_;
    uint32_t captures_ = 0;
    uint32_t reads_ = 0;
    uint64_t liveReads_ = 0;
    double virtualClock_ = 0;
};

} // namespace sim
