// Time-base stage: five passes of shrinking steps toward a time base at which
// one period of the channel's signal takes 2000 to 5000 expanded entries.
#include "autoset/autoset_stages.h"
#include "autoset/measures.h"

#include <algorithm>

namespace sdk::autoset {

namespace {

constexpr uint16_t kFirstSetting = 8;
// Trials run at the setting + 1, never slower than this time base.
constexpr uint16_t kSlowestTrialTimeBase = 19;
// Expansion of the trial records: sin(x)/x where the time base has a choice.
constexpr uint16_t kInterpolationMode = 1;

constexpr uint16_t kShortestPeriod = 2000;
constexpr uint16_t kLongestPeriod = 5000;

constexpr int kPasses = 5;

struct TimeBasePlan {
    uint16_t steps[kPasses];
    bool endsOnFit; // a period within range ends the stage; else the next pass runs
};

// The steps add up to 16 for both channels, so a setting stays within 0..24.
constexpr TimeBasePlan kPlans[2] = {
    {{8, 4, 2, 1, 1}, false},
    {{7, 4, 3, 1, 1}, true},
};

uint16_t trialTimeBase(uint16_t setting) {
    return static_cast<uint16_t>(std::min<int>(setting + 1, kSlowestTrialTimeBase));
}

// A setting pushed below 0 is held at 0: the unsigned field would otherwise
// wrap to 65528..65535 and run its trials at the slowest time base.
uint16_t lowered(uint16_t setting, uint16_t step) {
    return setting > step ? static_cast<uint16_t>(setting - step) : 0;
}

} // namespace

void runTimeBaseStage(Call &call, int channel) {
    const ChannelFields fields = channelFields(*call.settings, channel);
    const TimeBasePlan &plan = kPlans[channel];
    call.acq->TriggerSource = static_cast<uint16_t>(channel);
    fields.timeBase = kFirstSetting;

    for (uint16_t step : plan.steps) {
        call.acq->TimeBase = trialTimeBase(fields.timeBase);
        runTrialCapture(call);
        uint16_t *expanded = call.areas.expanded(channel);
        sdChannelDataBuffer(call.acq, kInterpolationMode, expanded, call.areas.capture(channel));
        const uint16_t period = MeasurePeriod(expanded);
        if (period > kLongestPeriod) {
            fields.timeBase = static_cast<uint16_t>(fields.timeBase + step);
        } else if (period < kShortestPeriod) {
            fields.timeBase = lowered(fields.timeBase, step);
        } else if (plan.endsOnFit) {
            return;
        }
    }
}

} // namespace sdk::autoset
