// Commands as JSON, checked field by field against a copy of the settings.
#include "display_settings.h"
#include "setting_names.h"

#include "SDKVESKDLL_units.h"

#include <set>
#include <vector>

namespace viewer {
namespace {

using namespace fields;

constexpr double kMaxLevelVolts = 40; // eight divisions of the widest range

constexpr Range kFrequency{0, 1e8, "Hz"};
constexpr Range kAmplitude{0, 100, "V"};
constexpr Range kOffset{-50, 50, "V"};
constexpr Range kNoise{0, 10, "V"};
constexpr Range kLevel{-kMaxLevelVolts, kMaxLevelVolts, "V"};

// A square's duty cycle: above 0 and below 100 percent.
double takeDuty(const json &v, const std::string &path) {
    const double percent = takeNumber(v, path, {0, 100, "%"});
    if (percent <= 0 || percent >= 100) reject(path, "must lie above 0 and below 100 %");
    return percent;
}

// `fields`: the AutosetField bits of the channel's range and position, set
// in `touched` when the command names them.
struct ChannelFields {
    uint32_t volts, position;
};

void takeChannel(const json &v, const std::string &path, Channel &c, ChannelFields fields,
                 uint32_t &touched) {
    forEachField(v, path,
                 {{"enabled", flag(c.enabled)},
                  {"vdiv",
                   [&](const json &x, const std::string &p) {
                       c.voltage = takeVoltage(x, p);
                       touched |= fields.volts;
                   }},
                  {"coupling", choice(c.coupling, kCouplings)},
                  {"position", [&](const json &x, const std::string &p) {
                       c.position = takePosition(x, p);
                       touched |= fields.position;
                   }}});
}

void takeTrigger(const json &v, const std::string &path, Settings &s) {
    forEachField(v, path,
                 {{"source", choice(s.triggerSource, kSources)},
                  {"slope", choice(s.slope, kSlopes)},
                  {"level", number(s.level, kLevel)},
                  {"position", [&](const json &x, const std::string &p) {
                       s.triggerPosition = takeInteger(x, p, 0, 100);
                   }}});
}

void takeGenerator(const json &v, const std::string &path, Generator &g) {
    forEachField(
        v, path,
        {{"wave", [&](const json &x, const std::string &p) { g.wave = takeName(x, p, kWaves); }},
         {"frequency", number(g.frequency, kFrequency)},
         {"amplitude", number(g.amplitude, kAmplitude)},
         {"offset", number(g.offset, kOffset)},
         {"noise", number(g.noise, kNoise)},
         {"duty", [&](const json &x, const std::string &p) { g.duty = takeDuty(x, p); }}});
}

// The fields of the instrument and its acquisition.
// The fields of the instrument and its acquisition. The handlers outlive
// this call: they hold `c` and `simulated`, not this call's names.
Handlers instrumentHandlers(Command &c, bool simulated) {
    Settings &s = c.settings;
    return {
        {"ch1",
         [&c](const json &x, const std::string &p) {
             takeChannel(x, p, c.settings.channel[0], {kCh1VoltsField, kCh1PositionField},
                         c.autosetFields);
         }},
        {"ch2",
         [&c](const json &x, const std::string &p) {
             takeChannel(x, p, c.settings.channel[1], {kCh2VoltsField, kCh2PositionField},
                         c.autosetFields);
         }},
        {"timebase",
         [&c](const json &x, const std::string &p) {
             c.settings.timeBase = takeInteger(x, p, 0, sdkveskdll::TimeBase::count() - 1);
             c.autosetFields |= kTimeBaseField;
         }},
        {"trigger", [&c](const json &x, const std::string &p) { takeTrigger(x, p, c.settings); }},
        {"sweep", choice(s.sweep, kSweeps)},
        {"record",
         [&c](const json &x, const std::string &p) {
             c.settings.recordLength = kRecordCodes[takeName(x, p, kRecords)];
         }},
        {"interpolation", choice(s.interpolation, kInterpolations)},
        {"softTrigger", flag(s.softTrigger)},
        {"alternate", flag(s.alternate)},
        {"xy", flag(s.xy)},
        {"roll", flag(s.roll)},
        {"generator", [&c, simulated](const json &x, const std::string &p) {
             if (!simulated) reject(p, "the driver is not the simulated instrument");
             Generator *g = c.settings.generator;
             forEachField(
                 x, p,
                 {{"ch1", [g](const json &y, const std::string &q) { takeGenerator(y, q, g[0]); }},
                  {"ch2",
                   [g](const json &y, const std::string &q) { takeGenerator(y, q, g[1]); }}});
             c.generatorChanged = true;
         }}};
}

// The combinations the instrument cannot take.
void checkModes(const Settings &s) {
    if (s.softTrigger && !softTriggerPossible(s))
        reject("softTrigger", "needs a 32K record at time base 11 or above, or time base 0..4");
    if (s.roll && !rollPossible(s))
        reject("roll",
               "needs time base " + std::to_string(kFirstRollTimeBase) + " (10 ms/div) or slower");
}

constexpr uint32_t kEveryAutosetField = (1u << kAutosetFieldCount) - 1;

// A saved setup: every field of a setting but the run state and the record
// shown, applied to the defaults.
void takeSetup(const json &v, bool simulated, const Settings &defaults, Command &c) {
    const bool running = c.settings.running;
    c.settings = defaults;
    c.settings.running = running;
    Handlers handlers = instrumentHandlers(c, simulated);
    addDisplayHandlers(handlers, c.settings);
    forEachField(v, "setup", handlers);
    c.autosetFields = kEveryAutosetField;
}

void takeCommand(const json &v, bool simulated, const Settings &defaults, Command &c) {
    if (v.is_object() && v.contains("setup")) {
        if (v.size() != 1) reject("setup", "comes alone: a setup is a whole setting");
        return takeSetup(v["setup"], simulated, defaults, c);
    }
    if (v.is_object() && v.contains("action") && v["action"] == "defaults") {
        c.settings = defaults;
        c.autosetFields = kEveryAutosetField;
    }
    Handlers handlers = instrumentHandlers(c, simulated);
    addDisplayHandlers(handlers, c.settings);
    handlers["running"] = flag(c.settings.running);
    handlers["history"] = [&c](const json &x, const std::string &p) {
        c.settings.history = takeInteger(x, p, 0, kHistoryLength - 1);
    };
    handlers["action"] = [&c](const json &x, const std::string &p) {
        c.action = static_cast<Action>(takeName(x, p, kActions));
    };
    forEachField(v, "", handlers);
    if (v.empty()) reject("command", "is empty");
}

} // namespace

// Parses JSON that names each member of an object once: a repeated key
// would otherwise stand for whichever of its values the parser keeps. Empty
// `duplicate` when there is none.
json parseOnce(std::string_view body, std::string &duplicate) {
    std::vector<std::set<std::string>> objects; // the keys of each object open now
    const json::parser_callback_t once = [&](int, json::parse_event_t event, json &parsed) {
        if (event == json::parse_event_t::object_start) objects.emplace_back();
        if (event == json::parse_event_t::object_end) objects.pop_back();
        if (event == json::parse_event_t::key && !objects.back().insert(parsed).second &&
            duplicate.empty())
            duplicate = parsed.get<std::string>();
        return true;
    };
    return json::parse(body.begin(), body.end(), once, false);
}

bool parseCommand(std::string_view body, const Settings &current, const Settings &defaults,
                  bool simulated, Command &out, std::string &error) {
    std::string duplicate;
    const json v = parseOnce(body, duplicate);
    if (v.is_discarded()) {
        error = "the body is not JSON";
        return false;
    }
    if (!duplicate.empty()) {
        error = "\"" + duplicate + "\" is given twice";
        return false;
    }
    Command c;
    c.settings = current;
    try {
        takeCommand(v, simulated, defaults, c);
        checkModes(c.settings);
    } catch (const Invalid &e) {
        error = e.message;
        return false;
    }
    out = c;
    return true;
}

bool parseCommand(std::string_view body, const Settings &current, bool simulated, Command &out,
                  std::string &error) {
    return parseCommand(body, current, defaultSettings(), simulated, out, error);
}

} // namespace viewer
