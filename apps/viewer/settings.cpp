#include "settings.h"

#include "display_settings.h"
#include "json_fields.h"

#include "SDKVESKDLL_units.h"

#include <cmath>
#include <set>
#include <vector>

namespace viewer {
namespace {

using namespace fields;

constexpr double kMaxLevelVolts = 40; // eight divisions of the widest range
constexpr uint16_t kCentre = 128;

constexpr Names<3> kCouplings{{"ac", "dc", "gnd"}};
constexpr Names<3> kSources{{"ch1", "ch2", "ext"}};
constexpr Names<2> kSlopes{{"rising", "falling"}};
constexpr Names<3> kSweeps{{"auto", "normal", "single"}};
constexpr Names<2> kRecords{{kRecordNames[0], kRecordNames[1]}};
// Interpolation codes by name: 0 step, 2 linear, any other sin(x)/x.
constexpr Names<3> kInterpolations{{"step", "sinc", "linear"}};
constexpr Names<6> kWaves{{"sine", "square", "triangle", "sawtooth", "dc", "noise"}};
// In the order of Action.
constexpr Names<8> kActions{{"none", "autoset", "run", "stop", "single", "clearStatistics",
                             "clearPersistence", "defaults"}};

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

uint16_t takeVoltage(const json &v, const std::string &path) {
    if (!v.is_number()) reject(path, "must be volts per division (a number)");
    const double volts = v.get<double>();
    const uint16_t codes = sdkveskdll::VoltsPerDivision::count();
    for (uint16_t code = 0; code < codes; ++code) {
        const double range = sduVoltsPerDivision(code);
        if (std::fabs(volts - range) <= range * 1e-9) return code;
    }
    std::string ranges;
    for (uint16_t code = 0; code < codes; ++code)
        ranges += (code ? ", " : "") + show(sduVoltsPerDivision(code));
    reject(path, show(volts) + " V is not a range (" + ranges + ")");
}

// 0 V between the top of the screen and one code above the bottom.
uint16_t takePosition(const json &v, const std::string &path) {
    constexpr Range kPosition{-(kCentre - 1.0) / SDU_CODES_PER_DIVISION,
                              double(kCentre) / SDU_CODES_PER_DIVISION, "div"};
    const double divisions = takeNumber(v, path, kPosition);
    return static_cast<uint16_t>(kCentre - std::round(divisions * SDU_CODES_PER_DIVISION));
}

double positionDivisions(uint16_t position) {
    return (double(kCentre) - position) / SDU_CODES_PER_DIVISION;
}

bool softTriggerPossible(const Settings &s) {
    AcquisitionSettings acq{};
    acq.TimeBase = s.timeBase;
    acq.RecordLength = s.recordLength;
    return sdkveskdll::softTriggerPossible(acq);
}

bool rollPossible(const Settings &s) { return s.timeBase >= kFirstRollTimeBase; }

sdkveskdll::Settings instrumentSettings(const Settings &s) {
    namespace sdk = sdkveskdll;
    sdk::Settings out;
    for (int c = 0; c < 2; ++c) {
        const Channel &from = s.channel[c];
        sdk::ChannelSettings &to = out.channels[c];
        to.enabled = from.enabled;
        to.range = sdk::VoltsPerDivision::fromCode(from.voltage);
        to.coupling = static_cast<sdk::Coupling>(from.coupling);
        to.position = sdk::Position::fromCode(from.position);
    }
    out.trigger.source = static_cast<sdk::TriggerSource>(s.triggerSource);
    out.trigger.slope = static_cast<sdk::Slope>(s.slope);
    out.trigger.sweep = static_cast<sdk::Sweep>(s.sweep);
    out.trigger.level = s.level;
    out.trigger.position = s.triggerPosition;
    out.trigger.externalLevel = sduTriggerLevel(s.level, s.channel[0].voltage, kCentre);
    out.timeBase = sdk::TimeBase::fromIndex(s.timeBase);
    out.recordLength =
        s.roll ? sdk::RecordLength::Record10K : static_cast<sdk::RecordLength>(s.recordLength);
    out.alternate = s.alternate;
    out.interpolation = static_cast<sdk::Interpolation>(s.interpolation);
    return out;
}

bool sameCapture(const Settings &a, const Settings &b) {
    return instrumentSettings(a) == instrumentSettings(b) && a.softTrigger == b.softTrigger &&
           a.roll == b.roll;
}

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

Settings withAutoset(const Settings &current, const AutosetOutcome &outcome, uint32_t fields) {
    Settings s = current;
    const uint16_t volts[2] = {outcome.result.Ch1Voltage, outcome.result.Ch2Voltage};
    for (int c = 0; c < 2; ++c) {
        if (fields & (c ? kCh2VoltsField : kCh1VoltsField)) s.channel[c].voltage = volts[c];
        if (fields & (c ? kCh2PositionField : kCh1PositionField))
            s.channel[c].position = outcome.position[c];
    }
    if (fields & kTimeBaseField) s.timeBase = sduAutosetTimeBase(&outcome.result, s.triggerSource);
    if (s.softTrigger && !softTriggerPossible(s)) s.softTrigger = false;
    if (s.roll && !rollPossible(s)) s.roll = false;
    return s;
}

json settingsToJson(const Settings &s) {
    json channels[2], generators[2];
    for (int k = 0; k < 2; ++k) {
        const Channel &c = s.channel[k];
        channels[k] = {{"enabled", c.enabled},
                       {"vdiv", sduVoltsPerDivision(c.voltage)},
                       {"coupling", kCouplings.names[c.coupling]},
                       {"position", positionDivisions(c.position)}};
        const Generator &g = s.generator[k];
        generators[k] = {
            {"wave", kWaves.names[g.wave]}, {"frequency", g.frequency}, {"amplitude", g.amplitude},
            {"offset", g.offset},           {"noise", g.noise},         {"duty", g.duty}};
    }
    json j = {{"ch1", channels[0]},
              {"ch2", channels[1]},
              {"timebase", s.timeBase},
              {"trigger",
               {{"source", kSources.names[s.triggerSource]},
                {"slope", kSlopes.names[s.slope]},
                {"level", s.level},
                {"position", s.triggerPosition}}},
              {"sweep", kSweeps.names[s.sweep]},
              {"record", s.recordLength == 10 ? "10k" : "32k"},
              {"interpolation", kInterpolations.names[s.interpolation]},
              {"softTrigger", s.softTrigger},
              {"alternate", s.alternate},
              {"xy", s.xy},
              {"roll", s.roll},
              {"running", s.running},
              {"history", s.history},
              {"generator", {{"ch1", generators[0]}, {"ch2", generators[1]}}}};
    j.update(displayToJson(s));
    return j;
}

Settings defaultSettings() {
    Settings s;
    s.channel[0].position = 64;
    s.channel[1].position = 192;
    s.generator[1] = {1, 2500, 1, 0, 0, 50};
    return s;
}

} // namespace viewer
