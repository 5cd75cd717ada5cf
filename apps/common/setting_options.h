// The instrument settings the programs take on their command line, as values
// with units, and the setting they start from.
#pragma once

#include "SDKVESKDLL.hpp"

#include <array>
#include <optional>

namespace scopeapp {

struct SettingOptions {
    std::optional<sdkveskdll::TimeBase> timeBase;
    std::array<std::optional<sdkveskdll::VoltsPerDivision>, 2> range;
    sdkveskdll::TriggerSource source = sdkveskdll::TriggerSource::Channel1;
    sdkveskdll::Slope slope = sdkveskdll::Slope::Rising;
    double level = 0; // volts from the trigger channel's 0 V
    uint16_t position = 50;
    sdkveskdll::Sweep sweep = sdkveskdll::Sweep::Auto;
    sdkveskdll::RecordLength recordLength = sdkveskdll::RecordLength::Record10K;
    sdkveskdll::Interpolation interpolation = sdkveskdll::Interpolation::Sinc;
    bool softTrigger = false;
    bool alternate = false;
};

// The time base and both ranges are left to autoset unless all are given.
bool needsAutoset(const SettingOptions &o);

// The setting of the options before autoset: channel 1's 0 V a division
// above the middle and channel 2's below (where autoset leaves them), 100 us
// per division and 1 V per division where the options give none; not
// alternate, which autoset does not take.
sdkveskdll::Settings startingSettings(const SettingOptions &o);

// The setting of the options after autoset's choice (or on startingSettings()
// when there was none): the ranges and time base the options give replace
// autoset's, and the trigger level goes onto the ranges and positions.
sdkveskdll::Settings finalSettings(const SettingOptions &o, const sdkveskdll::Settings &chosen);

// Throws Failure (a usage error) when the software trigger cannot align
// records of `s` (the kit's rule), naming what it needs.
void requireSoftTrigger(const sdkveskdll::Settings &s);

} // namespace scopeapp
