#include "setting_options.h"

#include "failure.h"

namespace scopeapp {

namespace sdk = sdkveskdll;

namespace {

constexpr uint16_t kStartingTimeBase = 13;
constexpr uint16_t kCh1StartingPosition = 64, kCh2StartingPosition = 192;

} // namespace

bool needsAutoset(const SettingOptions &o) { return !o.timeBase || !o.range[0] || !o.range[1]; }

sdk::Settings startingSettings(const SettingOptions &o) {
    sdk::Settings s;
    s.timeBase = o.timeBase.value_or(sdk::TimeBase::fromIndex(kStartingTimeBase));
    s.channels[0].position = sdk::Position::fromCode(kCh1StartingPosition);
    s.channels[1].position = sdk::Position::fromCode(kCh2StartingPosition);
    for (int c = 0; c < 2; ++c)
        if (o.range[c]) s.channels[c].range = *o.range[c];
    s.trigger.source = o.source;
    s.trigger.slope = o.slope;
    s.trigger.level = o.level;
    s.trigger.position = o.position;
    s.trigger.sweep = o.sweep;
    s.recordLength = o.recordLength;
    s.interpolation = o.interpolation;
    return s;
}

sdk::Settings finalSettings(const SettingOptions &o, const sdk::Settings &chosen) {
    sdk::Settings s = chosen;
    for (int c = 0; c < 2; ++c)
        if (o.range[c]) s.channels[c].range = *o.range[c];
    if (o.timeBase) s.timeBase = *o.timeBase;
    s.alternate = o.alternate;
    return s;
}

void requireSoftTrigger(const sdk::Settings &s) {
    if (!sdk::softTriggerPossible(s.toRecords().acquisition))
        throw usageError("--soft-trigger needs a 32K record at time base 11 or above, or a time "
                         "base of 0..4 (time base " +
                         std::to_string(s.timeBase.index()) + ", " +
                         (s.recordLength == sdk::RecordLength::Record10K ? "10K" : "32K") +
                         " record)");
}

} // namespace scopeapp
