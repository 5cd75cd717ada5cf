// Gain stage: the voltage-range code at which the channel's signal first spans
// more than 64 codes, trying codes 8 down to 0 with two trials each.
#include "autoset/autoset_stages.h"
#include "autoset/measures.h"

namespace sdk::autoset {

namespace {

// Settings sent once before the stage's trials.
constexpr uint16_t kSetupTimeBase = 10;
constexpr uint16_t kSetupVoltage = 6;

constexpr uint16_t kFirstVoltageCode = 8;
constexpr uint16_t kLastVoltageCode = 0;
constexpr uint16_t kTrialTimeBaseSetting = 8;
// The two trials of a code run at the setting + 1 and the setting + 10.
constexpr uint16_t kTrialTimeBaseOffsets[] = {1, 10};

// A trial that spans more than this many codes settles the gain.
constexpr uint16_t kWantedSpan = 64;
// At the last code, a mean span below this means the channel shows nothing.
constexpr int kNoSignalMeanSpan = 20;
constexpr uint16_t kNoSignalVoltage = 6;
constexpr uint16_t kNoSignalTimeBase = 12;

// A grounded channel's capture is replaced by the flat trace of code 128.
constexpr uint16_t kGroundLevel = 127;

void sendStageSetup(Call &call) {
    sdSetTriggerAndSampleRate(call.dev, call.trigger->TriggerSlope, call.acq,
                              call.trigger->TriggerFilter);
    sdSetFilt(call.dev, call.trigger);
    sdSetOffset(call.dev, call.offsets, kSetupVoltage, kSetupVoltage, call.acq->TriggerSource,
                call.offsetExtra);
}

uint16_t trialSpan(Call &call, int channel, const ChannelFields &fields, uint16_t timeBaseOffset) {
    call.acq->TimeBase = static_cast<uint16_t>(fields.timeBase + timeBaseOffset);
    runTrialCapture(call);
    uint16_t *capture = call.areas.capture(channel);
    if (fields.inGND != 0) sdChannelInGND(kGroundLevel, capture);
    return MeasureAmplitude(capture);
}

} // namespace

void runGainStage(Call &call, int channel) {
    const ChannelFields fields = channelFields(*call.settings, channel);
    call.acq->TriggerSource = static_cast<uint16_t>(channel);
    call.acq->TimeBase = kSetupTimeBase;
    sendStageSetup(call);

    fields.voltage = kFirstVoltageCode;
    fields.timeBase = kTrialTimeBaseSetting;
    while (fields.voltage <= kFirstVoltageCode) {
        uint16_t spans[2];
        for (int trial = 0; trial < 2; ++trial) {
            spans[trial] = trialSpan(call, channel, fields, kTrialTimeBaseOffsets[trial]);
        }
        const bool lastCode = fields.voltage == kLastVoltageCode;
        if (lastCode && (spans[0] + spans[1]) / 2 < kNoSignalMeanSpan) {
            fields.voltage = kNoSignalVoltage;
            fields.timeBase = kNoSignalTimeBase;
            fields.enabled = 0;
            return;
        }
        // A quiet but live channel at the last code keeps that code: lowering
        // it again would wrap the field to 65535 and send that to the device.
        if (spans[0] > kWantedSpan || spans[1] > kWantedSpan || lastCode) return;
        --fields.voltage;
    }
}

} // namespace sdk::autoset
