#include "settings.h"

#include "setting_names.h"

#include "SDKVESKDLL_units.h"

namespace viewer {

using nlohmann::json;

bool softTriggerPossible(const Settings &s) {
    AcquisitionSettings acq{};
    acq.TimeBase = s.timeBase;
    acq.RecordLength = s.recordLength;
    return sdkveskdll::softTriggerPossible(acq);
}

bool rollPossible(const Settings &s) { return s.timeBase >= kFirstRollTimeBase; }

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
