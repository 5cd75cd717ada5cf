// sdAutoset: chooses each switched-on channel's voltage-range code and
// time-base setting from trial captures, in four stages: the gain of channel 1,
// the gain of channel 2, the time base of channel 1, the time base of channel 2.
//
// Three choices of our own where the procedure leaves one:
// - a gain stage that reaches code 0 with a live but small signal keeps code 0
//   rather than wrapping the field to 65535 (gain_stage.cpp);
// - a time-base setting pushed below 0 is held at 0 rather than wrapping to
//   65528..65535 (time_base_stage.cpp);
// - when the working storage cannot be had, nothing is sent or written and the
//   call returns 0, the library's failure result, instead of 1.
#include "autoset/autoset_stages.h"

#include "driver/driver.h"

#include <new>

namespace sdk::autoset {

namespace {

// Every trial sends and reads with all positions and levels at mid-screen.
constexpr uint16_t kTrialOffset = 128;
// What the application sends when it applies the result.
constexpr OffsetSettings kFinalOffsets = {64, 192, 64, 192, 128};

constexpr uint16_t kStartVoltage = 6;
constexpr uint16_t kStartTimeBase = 8;
constexpr uint16_t kBothChannelsMode = 2;

void start(Call &call) {
    *call.offsets = {kTrialOffset, kTrialOffset, kTrialOffset, kTrialOffset, kTrialOffset};
    AutosetSettings &s = *call.settings;
    s.Ch1Voltage = s.Ch2Voltage = kStartVoltage;
    s.Ch1TimeBase = s.Ch2TimeBase = kStartTimeBase;

    // Fetched once: every read of the call uses these two values.
    drvGetReadParams(call.dev, &call.firstReadValue, &call.secondReadValue);
    call.firstReadValue = driver::readValueOrZero(call.firstReadValue);
    call.secondReadValue = driver::readValueOrZero(call.secondReadValue);

    call.acq->AlternateTrigger = 0;
    call.acq->TriggerPosition = 0;
    call.acq->ChannelMode = kBothChannelsMode;
}

} // namespace

WorkAreas::WorkAreas()
    : block_(new (std::nothrow) uint16_t[2 * kCaptureEntries + 2 * kExpandedEntries]()) {}

} // namespace sdk::autoset

extern "C" {

uint16_t SDK_CALL sdAutoset(uint32_t dev, AcquisitionSettings *acq, AutosetSettings *settings,
                            TriggerSettings *trigger, OffsetSettings *offsets,
                            uint32_t offsetExtra) {
    using namespace sdk::autoset;
    const WorkAreas areas;
    if (!areas.allocated()) return 0;
    Call call{dev, acq, settings, trigger, offsets, offsetExtra, areas};
    start(call);

    // A gain stage runs for every switched-on channel; it may switch the
    // channel off. A time-base stage runs only where the field is exactly 1.
    for (int channel = 0; channel < 2; ++channel) {
        if (channelFields(*settings, channel).enabled != 0) runGainStage(call, channel);
    }
    for (int channel = 0; channel < 2; ++channel) {
        if (channelFields(*settings, channel).enabled == 1) runTimeBaseStage(call, channel);
    }

    *offsets = kFinalOffsets;
    return 1;
}

} // extern "C"
