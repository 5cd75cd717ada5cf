// The stages of one autoset call, with its arguments, the read values its
// trials share, and its working storage. Private to the autoset subsystem.
//
// sdAutoset itself is declared in the public header; autoset.cpp runs these
// stages and lists the choices it makes of its own (a gain stage keeps code 0,
// a time-base setting is held at 0, 0 is returned when its storage cannot be
// had).
#pragma once

#include "SDKVESKDLL.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace sdk::autoset {

// A capture area takes a 32K read (whatever RecordLength says) or the
// 32780-entry ground fill; an expanded area the longest expanded record.
constexpr size_t kCaptureEntries = SDK_GROUND_FILL_LENGTH;
constexpr size_t kExpandedEntries = SDK_RECORD_32K;

// The four areas of one call (about 256 KiB), from the heap rather than the
// caller's stack, and zeroed so that a read that delivers less than it should
// still leaves defined codes. Released when the call ends.
class WorkAreas {
  public:
    WorkAreas();
    bool allocated() const { return block_ != nullptr; }
    uint16_t *capture(int channel) const { return block_.get() + channel * kCaptureEntries; }
    uint16_t *expanded(int channel) const {
        return block_.get() + 2 * kCaptureEntries + channel * kExpandedEntries;
    }

  private:
    std::unique_ptr<uint16_t[]> block_;
};

// Channels are numbered 0 (channel 1) and 1 (channel 2): the number is also the
// TriggerSource of the channel's stages.
struct Call {
    uint32_t dev;
    AcquisitionSettings *acq;
    AutosetSettings *settings;
    TriggerSettings *trigger;
    OffsetSettings *offsets;
    uint32_t offsetExtra;
    const WorkAreas &areas;
    uint32_t firstReadValue = 0;
    uint32_t secondReadValue = 0;
    uint32_t captureWord = 0;
};

// The AutosetSettings fields of one channel.
struct ChannelFields {
    uint16_t &voltage;
    uint16_t &timeBase;
    const uint16_t &inGND;
    uint16_t &enabled;
};

inline ChannelFields channelFields(AutosetSettings &s, int channel) {
    if (channel == 0) return {s.Ch1Voltage, s.Ch1TimeBase, s.Ch1InGND, s.Ch1Enabled};
    return {s.Ch2Voltage, s.Ch2TimeBase, s.Ch2InGND, s.Ch2Enabled};
}

// Sends the complete setting of the record's TriggerSource and TimeBase, forces
// a capture, waits for it and reads both channels into the capture areas.
void runTrialCapture(Call &call);

// Steps the channel's voltage code down from 8 until a trial spans more than
// 64 codes, or finds that the channel has no signal.
void runGainStage(Call &call, int channel);

// Moves the channel's time-base setting in five passes toward one period of
// 2000 to 5000 expanded entries.
void runTimeBaseStage(Call &call, int channel);

} // namespace sdk::autoset
