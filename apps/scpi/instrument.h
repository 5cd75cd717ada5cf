// The instrument as the SCPI engine sees it: what a program that owns the SDK
// (the viewer, a test's fake) implements so that SCPI clients can drive it.
//
// Threading: the engine calls every member from the server's threads, several
// at once when several clients are connected, and never from the thread that
// owns the SDK. An implementation makes each call safe on its own (its own
// lock, or a queue to its SDK thread); update() must apply its change to the
// settings in force at that moment, atomically, so that two clients (or a
// client and the page) never undo each other's changes. autoset() and
// digitize() may block their caller; nothing else should.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace scpi {

// Values as the SDK's records hold them (coupling codes as the kit's
// SDU_COUPLING_*, sources as TriggerSource, ...).
enum class Coupling : uint8_t { AC = 0, DC = 1, Ground = 2 };
enum class TriggerSource : uint8_t { Channel1 = 0, Channel2 = 1, External = 2 };
enum class Slope : uint8_t { Rising = 0, Falling = 1 };
enum class Sweep : uint8_t { Auto = 0, Normal = 1, Single = 2 };
enum class Interpolation : uint8_t { Step = 0, Sinc = 1, Linear = 2 };

struct ChannelSettings {
    bool display = true;
    uint16_t voltageCode = 6; // 0..8: 10 mV .. 5 V per division
    Coupling coupling = Coupling::DC;
    uint16_t position = 128; // 0 V at sample code 256 - position
};

struct ScopeSettings {
    ChannelSettings channel[2];
    uint16_t timeBase = 13; // 0..24
    TriggerSource triggerSource = TriggerSource::Channel1;
    Slope slope = Slope::Rising;
    double triggerLevel = 0;       // volts above the trigger channel's 0 V
    uint16_t triggerPosition = 50; // percent of the record before the trigger
    Sweep sweep = Sweep::Auto;
    uint16_t recordLength = 10; // RecordLength: 10 for 10240 entries, 32 for 32768
    Interpolation interpolation = Interpolation::Sinc;
    bool alternate = false;
    bool xy = false;
    bool roll = false;
};

enum class RunState : uint8_t { Running, Stopped, Single };
// What the last capture did, or that none is under way.
enum class TriggerStatus : uint8_t { Triggered, Forced, Waiting, Stopped };
enum class CaptureResult : uint8_t { Captured, Forced, Timeout, NoInstrument };

// The record a program holds: what the screen shows, with the settings it was
// captured and expanded with. Immutable once handed out.
struct HeldRecord {
    struct Channel {
        uint16_t voltageCode = 6;
        uint16_t position = 128;
        std::vector<uint16_t> raw;      // as the read delivered it
        std::vector<uint16_t> expanded; // as sdChannelDataBuffer wrote it (or aligned)
    };
    Channel channel[2];
    // The acquisition fields the kit's record rules read.
    uint16_t timeBase = 13;
    uint16_t triggerPosition = 50;
    uint16_t recordLength = 10;
    uint16_t triggerSource = 0;
    uint16_t channelMode = 2;
    // Set when the expanded record is not where the kit's rules place it
    // (aligned in software, roll mode, only part of it kept): the place of
    // its trigger in entries (negative when the trigger lies before entry 0)
    // and their spacing.
    std::optional<double> expandedTriggerIndex;
    std::optional<double> expandedInterval;
    uint64_t sequence = 0; // counts the records held since the program started
};

// Measures of one channel of the held record; NaN where a measure cannot be
// had (no record, no whole period, a clipped extreme).
struct Measures {
    double frequency = NAN;     // Hz
    double period = NAN;        // s
    double peakToPeak = NAN;    // V
    double amplitude = NAN;     // V, top - base
    double maximum = NAN;       // V
    double minimum = NAN;       // V
    double average = NAN;       // V
    double rms = NAN;           // V
    double dutyCycle = NAN;     // percent
    double positiveWidth = NAN; // s
    double negativeWidth = NAN; // s
    double riseTime = NAN;      // s, 10 % to 90 %
    double fallTime = NAN;      // s, 90 % to 10 %
    double overshoot = NAN;     // percent of the amplitude
};

class Instrument {
  public:
    virtual ~Instrument() = default;

    virtual std::string model() const = 0;
    virtual uint32_t deviceIndex() const = 0;

    virtual ScopeSettings settings() const = 0;
    // Runs `change` on the settings in force and applies the result when the
    // instrument accepts it; otherwise changes nothing and says why.
    virtual bool update(const std::function<void(ScopeSettings &)> &change, std::string &why) = 0;
    // Settings to the program's defaults, acquisition running.
    virtual void reset() = 0;

    virtual RunState runState() const = 0;
    virtual void setRunState(RunState state) = 0;
    virtual TriggerStatus triggerStatus() const = 0;

    // Chooses and applies settings for the signals present; false with why.
    virtual bool autoset(std::string &why) = 0;
    // One capture with the settings in force, then held (the state becomes
    // Stopped); waits at most `timeout`.
    virtual CaptureResult digitize(std::chrono::milliseconds timeout) = 0;
    // The record on screen; null before the first one.
    virtual std::shared_ptr<const HeldRecord> heldRecord() const = 0;
    // The measures of channel 0 or 1 on the entries the screen shows. The
    // default measures the held record with the application kit.
    virtual Measures measure(int channel) const;
    // The screen as the page shows it, as a PNG file; false when there is none.
    virtual bool screenPng(std::string &png) const = 0;
    // True when the instrument answers.
    virtual bool selfTest() = 0;
};

} // namespace scpi
