// The viewer's settings model: what every tab sees and the acquisition thread
// applies. Commands arrive as JSON; each is checked field by field against a
// copy of the current settings and either replaces them whole or changes
// nothing.
#pragma once

#include "SDKVESKDLL.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace viewer {

// The simulated instrument's generator of one channel (SimSignal's fields).
struct Generator {
    int wave = 0; // SimWaveform
    double frequency = 1000;
    double amplitude = 2; // volts peak to peak
    double offset = 0;
    double noise = 0; // volts rms
    double duty = 50; // percent of a square's period it is high
};

struct Channel {
    bool enabled = true;
    uint16_t voltage = 6;    // voltage-range code 0..8
    uint16_t coupling = 1;   // 0 AC, 1 DC, 2 ground
    uint16_t position = 128; // 0 V at sample code 256 - position
};

// Sweep codes (Settings::sweep, TriggerSettings::TriggerSweep).
constexpr uint16_t kAutoSweep = 0;
constexpr uint16_t kNormalSweep = 1;
constexpr uint16_t kSingleSweep = 2;

// The traces the screen can show, measure and put cursors on.
constexpr int kTraceCount = 3;
constexpr int kMathTrace = 2;
constexpr const char *kTraceNames[kTraceCount] = {"ch1", "ch2", "math"};

// Two cursors on one axis: seconds from the trigger, or volts from a trace's 0 V.
struct CursorPair {
    bool on = false;
    double a = 0, b = 0;
};

struct Cursors {
    CursorPair time;
    CursorPair volts[kTraceCount];
};

// The math trace: channel 1 and channel 2 combined sample by sample, at a
// scale of its own (a voltage-range code and a position, as a channel's; V^2
// per division for the product).
constexpr uint16_t kMathAdd = 0;
constexpr uint16_t kMathSubtract = 1;
constexpr uint16_t kMathMultiply = 2;
struct MathTrace {
    bool on = false;
    uint16_t operation = kMathSubtract;
    uint16_t voltage = 6;
    uint16_t position = 128;
};

constexpr uint16_t kRectangularWindow = 0;
constexpr uint16_t kHannWindow = 1;
constexpr uint16_t kFlatTopWindow = 2;
struct SpectrumSettings {
    bool on = false;
    uint16_t source = 0; // a trace: 0 ch1, 1 ch2, 2 math
    uint16_t window = kHannWindow;
    bool logFrequency = false;
    bool only = false; // the spectrum instead of the time view
};

constexpr uint16_t kPersistenceOff = 0;
constexpr uint16_t kPersistenceTimed = 1;
constexpr uint16_t kPersistenceInfinite = 2;
struct PersistenceSettings {
    uint16_t mode = kPersistenceOff;
    double seconds = 1; // how long a timed trace stays
};

// The time window the screen shows: the screen's ten divisions divided by
// `factor`, its centre `pan` divisions (of the unzoomed screen) from the
// screen's centre.
struct Zoom {
    double factor = 1;
    double pan = 0;
    bool active() const { return factor != 1 || pan != 0; }
};

// Records kept for stepping back while stopped.
constexpr uint16_t kHistoryLength = 100;
constexpr uint16_t kMostAveraged = 256;

struct Settings {
    Channel channel[2];
    uint16_t timeBase = 13;
    uint16_t triggerSource = 0; // 0 channel 1, 1 channel 2, 2 external
    uint16_t slope = 0;         // 0 rising, 1 falling
    double level = 0;           // volts above the trigger channel's 0 V
    uint16_t triggerPosition = 50;
    uint16_t sweep = 0; // 0 auto, 1 normal, 2 single
    uint16_t recordLength = 10;
    uint16_t interpolation = 1; // 0 step, 2 linear, 1 sin(x)/x
    bool softTrigger = false;
    bool alternate = false;
    bool xy = false;
    bool roll = false;
    bool running = true;
    Generator generator[2];

    // What the screen makes of the records: none of it reaches the instrument.
    Cursors cursors;
    MathTrace math;
    SpectrumSettings spectrum;
    PersistenceSettings persistence;
    Zoom zoom;
    uint16_t average = 1;      // records averaged, 1 (off) .. kMostAveraged
    bool measurements = false; // the measurement panel with its statistics
    uint16_t history = 0;      // while stopped: the record shown, this many back from the newest
};

// Whether two settings take the same captures: the instrument's setting, the
// software trigger and roll mode (the rest is what the screen makes of them).
bool sameCapture(const Settings &a, const Settings &b);

enum class Action {
    None,
    Autoset,
    Run,
    Stop,
    Single,
    ClearStatistics, // the measurements' statistics start again
    ClearPersistence,
    Defaults // every setting back to the program's start
};

// The fields autoset chooses, as bits: a command says which of them it set.
enum AutosetField : uint32_t {
    kCh1VoltsField = 1u << 0,
    kCh2VoltsField = 1u << 1,
    kCh1PositionField = 1u << 2,
    kCh2PositionField = 1u << 3,
    kTimeBaseField = 1u << 4,
};
constexpr int kAutosetFieldCount = 5;

struct Command {
    Settings settings; // the settings after the command
    Action action = Action::None;
    bool generatorChanged = false;
    uint32_t autosetFields = 0; // the AutosetField bits the command names
};

// What sdAutoset() chose: the voltage ranges and time-base settings in its
// record, the channels' positions in the offsets it wrote.
struct AutosetOutcome {
    AutosetSettings result{};
    uint16_t position[2] = {64, 192};
};

// `current` with autoset's choice in the fields of `fields` (AutosetField
// bits; the others keep their values): the voltage ranges, the positions and
// the time base for the trigger source `current` has. The software trigger
// and roll mode go off where the time base that results cannot have them.
Settings withAutoset(const Settings &current, const AutosetOutcome &outcome, uint32_t fields);

// Applies the JSON command `body` to `current`. On success fills `out` and
// returns true; otherwise returns false with `error` naming the field and what
// is wrong with it, and `out` is left alone. A command with the action
// "defaults" starts from `defaults`, and {"setup": {...}} is a whole setting
// (a saved setup) applied to `defaults`, the run state kept.
bool parseCommand(std::string_view body, const Settings &current, const Settings &defaults,
                  bool simulated, Command &out, std::string &error);
// The same with defaultSettings() as the defaults.
bool parseCommand(std::string_view body, const Settings &current, bool simulated, Command &out,
                  std::string &error);

// The settings as the page reads them (the same names and units as commands).
nlohmann::json settingsToJson(const Settings &s);

// Defaults: channel 1's 0 V above the middle, channel 2's below, 1 kHz sine and 2.5 kHz
// square on the generators.
Settings defaultSettings();

// The instrument's setting of the viewer's: in roll mode the shorter record
// (a roll step reads a whole record for one sample), and the external
// trigger's level word at channel 1's range from mid-screen.
sdkveskdll::Settings instrumentSettings(const Settings &s);

// Whether the software trigger can align the records of `s` (the kit's rule:
// a 32K expanded record).
bool softTriggerPossible(const Settings &s);

// Roll mode from time base 19 (10 ms/div, 5000 steps a second) to 24
// (400 ms/div, 125 a second). At faster time bases a step, a read of a whole
// record for one sample, takes longer than the pace (40 us at time base 17),
// and below time base 11 the records are interpolated, not sampled.
constexpr uint16_t kFirstRollTimeBase = 19;
bool rollPossible(const Settings &s);

// The record lengths by name, as commands and the settings give them.
constexpr const char *kRecordNames[2] = {"10k", "32k"};
constexpr uint16_t kRecordCodes[2] = {10, 32};

} // namespace viewer
