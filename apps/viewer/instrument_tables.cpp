#include "instrument_tables.h"

#include "settings.h"

namespace viewer {

nlohmann::json instrumentTables() {
    namespace sdk = sdkveskdll;
    nlohmann::json ranges = nlohmann::json::array(), timeBases = nlohmann::json::array();
    for (uint16_t code = 0; code < sdk::VoltsPerDivision::count(); ++code)
        ranges.push_back(sdk::VoltsPerDivision::fromCode(code).volts());
    for (uint16_t index = 0; index < sdk::TimeBase::count(); ++index) {
        const sdk::TimeBase tb = sdk::TimeBase::fromIndex(index);
        Settings s;
        s.timeBase = index;
        nlohmann::json softTrigger;
        for (int r = 0; r < 2; ++r) {
            s.recordLength = kRecordCodes[r];
            softTrigger[kRecordNames[r]] = softTriggerPossible(s);
        }
        timeBases.push_back(
            {{"secondsPerDivision", tb.secondsPerDivision()},
             {"label", sdk::quantity::format(tb.secondsPerDivision(), "s")},
             {"sampleRate",
              sdk::sampling(true, true, sdk::TriggerSource::Channel1, tb).samplesPerSecond},
             {"roll", rollPossible(s)},
             {"softTrigger", softTrigger}});
    }
    return {{"voltsPerDivision", ranges}, {"timeBases", timeBases}};
}

} // namespace viewer
