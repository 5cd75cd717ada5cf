#include "scpi_settings.h"

#include "SDKVESKDLL_units.h"

namespace viewer {
namespace {

using nlohmann::json;

// The page's names, indexed by the engine's enumerations (whose values are
// the SDK's codes, as the viewer's settings hold them).
constexpr const char *kCouplings[] = {"ac", "dc", "gnd"};
constexpr const char *kSources[] = {"ch1", "ch2", "ext"};
constexpr const char *kSlopes[] = {"rising", "falling"};
constexpr const char *kSweeps[] = {"auto", "normal", "single"};
constexpr const char *kInterpolations[] = {"step", "sinc", "linear"};

template <typename E> const char *nameOf(const char *const (&names)[3], E value) {
    return names[static_cast<int>(value)];
}

// Adds `value` at `path` of the command when the field changed.
template <typename T>
void changed(json &command, const json::json_pointer &path, const T &before, const T &after,
             const json &value) {
    if (!(before == after)) command[path] = value;
}

void channelChanges(json &command, int c, const scpi::ChannelSettings &b,
                    const scpi::ChannelSettings &a) {
    const std::string at = c ? "/ch2/" : "/ch1/";
    changed(command, json::json_pointer(at + "enabled"), b.display, a.display, a.display);
    changed(command, json::json_pointer(at + "vdiv"), b.voltageCode, a.voltageCode,
            sduVoltsPerDivision(a.voltageCode));
    changed(command, json::json_pointer(at + "coupling"), b.coupling, a.coupling,
            kCouplings[static_cast<int>(a.coupling)]);
    changed(command, json::json_pointer(at + "position"), b.position, a.position,
            (128.0 - a.position) / SDU_CODES_PER_DIVISION);
}

} // namespace

scpi::ScopeSettings engineSettings(const Settings &s) {
    scpi::ScopeSettings e;
    for (int c = 0; c < 2; ++c) {
        e.channel[c].display = s.channel[c].enabled;
        e.channel[c].voltageCode = s.channel[c].voltage;
        e.channel[c].coupling = static_cast<scpi::Coupling>(s.channel[c].coupling);
        e.channel[c].position = s.channel[c].position;
    }
    e.timeBase = s.timeBase;
    e.triggerSource = static_cast<scpi::TriggerSource>(s.triggerSource);
    e.slope = static_cast<scpi::Slope>(s.slope);
    e.triggerLevel = s.level;
    e.triggerPosition = s.triggerPosition;
    e.sweep = static_cast<scpi::Sweep>(s.sweep);
    e.recordLength = s.recordLength;
    e.interpolation = static_cast<scpi::Interpolation>(s.interpolation);
    e.alternate = s.alternate;
    e.xy = s.xy;
    e.roll = s.roll;
    return e;
}

json commandFor(const scpi::ScopeSettings &b, const scpi::ScopeSettings &a) {
    json command = json::object();
    for (int c = 0; c < 2; ++c)
        channelChanges(command, c, b.channel[c], a.channel[c]);
    changed(command, json::json_pointer("/timebase"), b.timeBase, a.timeBase, a.timeBase);
    changed(command, json::json_pointer("/trigger/source"), b.triggerSource, a.triggerSource,
            nameOf(kSources, a.triggerSource));
    changed(command, json::json_pointer("/trigger/slope"), b.slope, a.slope,
            kSlopes[static_cast<int>(a.slope)]);
    changed(command, json::json_pointer("/trigger/level"), b.triggerLevel, a.triggerLevel,
            a.triggerLevel);
    changed(command, json::json_pointer("/trigger/position"), b.triggerPosition, a.triggerPosition,
            a.triggerPosition);
    changed(command, json::json_pointer("/sweep"), b.sweep, a.sweep, nameOf(kSweeps, a.sweep));
    changed(command, json::json_pointer("/record"), b.recordLength, a.recordLength,
            a.recordLength == kRecordCodes[0] ? kRecordNames[0] : kRecordNames[1]);
    changed(command, json::json_pointer("/interpolation"), b.interpolation, a.interpolation,
            nameOf(kInterpolations, a.interpolation));
    changed(command, json::json_pointer("/alternate"), b.alternate, a.alternate, a.alternate);
    changed(command, json::json_pointer("/xy"), b.xy, a.xy, a.xy);
    changed(command, json::json_pointer("/roll"), b.roll, a.roll, a.roll);
    return command;
}

json resetCommand(const Settings &defaults) {
    json command = settingsToJson(defaults);
    command.erase("generator");
    command.erase("running");
    command["action"] = "run";
    return command;
}

} // namespace viewer
