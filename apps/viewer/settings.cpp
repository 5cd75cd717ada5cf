#include "settings.h"

#include "display_settings.h"
#include "setting_names.h"

#include "SDKVESKDLL_units.h"

#include <cmath>

namespace viewer {

using namespace fields;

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
