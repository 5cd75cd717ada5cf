#include "settings.h"

#include "SDKVESKDLL_units.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace viewer {
namespace {

using nlohmann::json;

constexpr double kMiddleCode = 128;
constexpr double kMaxLevelVolts = 40; // eight divisions of the widest range

template <size_t N> struct Names {
    std::array<const char *, N> names;
    // The index of `name`, or -1.
    int find(const std::string &name) const {
        for (size_t i = 0; i < N; ++i)
            if (name == names[i]) return static_cast<int>(i);
        return -1;
    }
    std::string list() const {
        std::string out;
        for (size_t i = 0; i < N; ++i)
            out += (i ? ", " : "") + std::string(names[i]);
        return out;
    }
};

constexpr Names<3> kCouplings{{"ac", "dc", "gnd"}};
constexpr Names<3> kSources{{"ch1", "ch2", "ext"}};
constexpr Names<2> kSlopes{{"rising", "falling"}};
constexpr Names<3> kSweeps{{"auto", "normal", "single"}};
constexpr Names<2> kRecords{{kRecordNames[0], kRecordNames[1]}};
// Interpolation codes by name: 0 step, 2 linear, any other sin(x)/x.
constexpr Names<3> kInterpolations{{"step", "sinc", "linear"}};
constexpr Names<6> kWaves{{"sine", "square", "triangle", "sawtooth", "dc", "noise"}};
constexpr Names<5> kActions{{"none", "autoset", "run", "stop", "single"}};

struct Range {
    double low, high;
    const char *unit;
};
constexpr Range kFrequency{0, 1e8, "Hz"};
constexpr Range kAmplitude{0, 100, "V"};
constexpr Range kOffset{-50, 50, "V"};
constexpr Range kNoise{0, 10, "V"};
constexpr Range kLevel{-kMaxLevelVolts, kMaxLevelVolts, "V"};
// 0 V between the top of the screen and one code above the bottom.
constexpr Range kPosition{-(kMiddleCode - 1) / SDU_CODES_PER_DIVISION,
                          kMiddleCode / SDU_CODES_PER_DIVISION, "div"};

struct Invalid {
    std::string message;
};

[[noreturn]] void reject(const std::string &path, const std::string &what) {
    throw Invalid{path + ": " + what};
}

std::string show(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

bool takeBool(const json &v, const std::string &path) {
    if (!v.is_boolean()) reject(path, "must be true or false");
    return v.get<bool>();
}

double takeNumber(const json &v, const std::string &path, const Range &r) {
    if (!v.is_number()) reject(path, "must be a number");
    const double x = v.get<double>();
    if (!std::isfinite(x) || x < r.low || x > r.high)
        reject(path, show(x) + " is outside " + show(r.low) + " .. " + show(r.high) + " " + r.unit);
    return x;
}

uint16_t takeInteger(const json &v, const std::string &path, int low, int high) {
    if (!v.is_number_integer()) reject(path, "must be a whole number");
    const auto x = v.get<long long>();
    if (x < low || x > high)
        reject(path, std::to_string(x) + " is outside " + std::to_string(low) + " .. " +
                         std::to_string(high));
    return static_cast<uint16_t>(x);
}

template <size_t N> int takeName(const json &v, const std::string &path, const Names<N> &names) {
    if (!v.is_string()) reject(path, "must be one of " + names.list());
    const int i = names.find(v.get<std::string>());
    if (i < 0) reject(path, "\"" + v.get<std::string>() + "\" is not one of " + names.list());
    return i;
}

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

// Runs `field` for each member of the object `v`; a member without a handler
// is an unknown field.
using Handlers = std::map<std::string, std::function<void(const json &, const std::string &)>>;
void forEachField(const json &v, const std::string &path, const Handlers &handlers) {
    if (!v.is_object()) reject(path.empty() ? "command" : path, "must be an object");
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string at = path.empty() ? it.key() : path + "." + it.key();
        const auto handler = handlers.find(it.key());
        if (handler == handlers.end()) reject(at, "unknown field");
        handler->second(it.value(), at);
    }
}

// `fields`: the AutosetField bits of the channel's range and position, set
// in `touched` when the command names them.
struct ChannelFields {
    uint32_t volts, position;
};

void takeChannel(const json &v, const std::string &path, Channel &c, ChannelFields fields,
                 uint32_t &touched) {
    forEachField(
        v, path,
        {{"enabled", [&](const json &x, const std::string &p) { c.enabled = takeBool(x, p); }},
         {"vdiv",
          [&](const json &x, const std::string &p) {
              c.voltage = takeVoltage(x, p);
              touched |= fields.volts;
          }},
         {"coupling",
          [&](const json &x, const std::string &p) {
              c.coupling = static_cast<uint16_t>(takeName(x, p, kCouplings));
          }},
         {"position", [&](const json &x, const std::string &p) {
              const double divisions = takeNumber(x, p, kPosition);
              c.position = static_cast<uint16_t>(kMiddleCode -
                                                 std::round(divisions * SDU_CODES_PER_DIVISION));
              touched |= fields.position;
          }}});
}

void takeTrigger(const json &v, const std::string &path, Settings &s) {
    forEachField(v, path,
                 {{"source",
                   [&](const json &x, const std::string &p) {
                       s.triggerSource = static_cast<uint16_t>(takeName(x, p, kSources));
                   }},
                  {"slope",
                   [&](const json &x, const std::string &p) {
                       s.slope = static_cast<uint16_t>(takeName(x, p, kSlopes));
                   }},
                  {"level", [&](const json &x,
                                const std::string &p) { s.level = takeNumber(x, p, kLevel); }},
                  {"position", [&](const json &x, const std::string &p) {
                       s.triggerPosition = takeInteger(x, p, 0, 100);
                   }}});
}

void takeGenerator(const json &v, const std::string &path, Generator &g) {
    forEachField(
        v, path,
        {{"wave", [&](const json &x, const std::string &p) { g.wave = takeName(x, p, kWaves); }},
         {"frequency",
          [&](const json &x, const std::string &p) { g.frequency = takeNumber(x, p, kFrequency); }},
         {"amplitude",
          [&](const json &x, const std::string &p) { g.amplitude = takeNumber(x, p, kAmplitude); }},
         {"offset",
          [&](const json &x, const std::string &p) { g.offset = takeNumber(x, p, kOffset); }},
         {"noise",
          [&](const json &x, const std::string &p) { g.noise = takeNumber(x, p, kNoise); }}});
}

void takeCommand(const json &v, bool simulated, Command &c) {
    Settings &s = c.settings;
    auto flag = [](bool &target) {
        return [&target](const json &x, const std::string &p) { target = takeBool(x, p); };
    };
    forEachField(
        v, "",
        {{"ch1",
          [&](const json &x, const std::string &p) {
              takeChannel(x, p, s.channel[0], {kCh1VoltsField, kCh1PositionField}, c.autosetFields);
          }},
         {"ch2",
          [&](const json &x, const std::string &p) {
              takeChannel(x, p, s.channel[1], {kCh2VoltsField, kCh2PositionField}, c.autosetFields);
          }},
         {"timebase",
          [&](const json &x, const std::string &p) {
              s.timeBase = takeInteger(x, p, 0, sdkveskdll::TimeBase::count() - 1);
              c.autosetFields |= kTimeBaseField;
          }},
         {"trigger", [&](const json &x, const std::string &p) { takeTrigger(x, p, s); }},
         {"sweep",
          [&](const json &x, const std::string &p) {
              s.sweep = static_cast<uint16_t>(takeName(x, p, kSweeps));
          }},
         {"record",
          [&](const json &x, const std::string &p) {
              s.recordLength = kRecordCodes[takeName(x, p, kRecords)];
          }},
         {"interpolation",
          [&](const json &x, const std::string &p) {
              s.interpolation = static_cast<uint16_t>(takeName(x, p, kInterpolations));
          }},
         {"softTrigger", flag(s.softTrigger)},
         {"alternate", flag(s.alternate)},
         {"xy", flag(s.xy)},
         {"roll", flag(s.roll)},
         {"running", flag(s.running)},
         {"generator",
          [&](const json &x, const std::string &p) {
              if (!simulated) reject(p, "the driver is not the simulated instrument");
              forEachField(
                  x, p,
                  {{"ch1", [&](const json &y,
                               const std::string &q) { takeGenerator(y, q, s.generator[0]); }},
                   {"ch2", [&](const json &y, const std::string &q) {
                        takeGenerator(y, q, s.generator[1]);
                    }}});
              c.generatorChanged = true;
          }},
         {"action", [&](const json &x, const std::string &p) {
              c.action = static_cast<Action>(takeName(x, p, kActions));
          }}});
    if (v.empty()) reject("command", "is empty");
    if (s.softTrigger && !softTriggerPossible(s))
        reject("softTrigger", "needs a 32K record at time base 11 or above, or time base 0..4");
    if (s.roll && !rollPossible(s))
        reject("roll",
               "needs time base " + std::to_string(kFirstRollTimeBase) + " (10 ms/div) or slower");
}

} // namespace

bool softTriggerPossible(const Settings &s) {
    AcquisitionSettings acq{};
    acq.TimeBase = s.timeBase;
    acq.RecordLength = s.recordLength;
    return sdkveskdll::softTriggerPossible(acq);
}

bool rollPossible(const Settings &s) { return s.timeBase >= kFirstRollTimeBase; }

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

bool parseCommand(std::string_view body, const Settings &current, bool simulated, Command &out,
                  std::string &error) {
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
        takeCommand(v, simulated, c);
    } catch (const Invalid &e) {
        error = e.message;
        return false;
    }
    out = c;
    return true;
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
                       {"position", (kMiddleCode - c.position) / SDU_CODES_PER_DIVISION}};
        const Generator &g = s.generator[k];
        generators[k] = {{"wave", kWaves.names[g.wave]},
                         {"frequency", g.frequency},
                         {"amplitude", g.amplitude},
                         {"offset", g.offset},
                         {"noise", g.noise}};
    }
    return {{"ch1", channels[0]},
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
            {"generator", {{"ch1", generators[0]}, {"ch2", generators[1]}}}};
}

Settings defaultSettings() {
    Settings s;
    s.channel[0].position = 64;
    s.channel[1].position = 192;
    s.generator[1] = {1, 2500, 1, 0, 0};
    return s;
}

} // namespace viewer
