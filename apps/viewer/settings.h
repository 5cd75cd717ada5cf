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
};

enum class Action { None, Autoset, Run, Stop, Single };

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
// is wrong with it, and `out` is left alone.
bool parseCommand(std::string_view body, const Settings &current, bool simulated, Command &out,
                  std::string &error);

// The settings as the page reads them (the same names and units as commands).
nlohmann::json settingsToJson(const Settings &s);

// Defaults: channel 1's 0 V above the middle, channel 2's below, 1 kHz sine and 2.5 kHz
// square on the generators.
Settings defaultSettings();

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
