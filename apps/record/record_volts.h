// A read turned into what the recording keeps: each channel's record
// (expanded, aligned on the software trigger, or raw) in the kit's volts,
// with its sample interval, trigger index and the settings it was read with.
#pragma once

#include "SDKVESKDLL.hpp"
#include "recording_writer.h"

#include <array>
#include <vector>

namespace recorder {

// What the records of a recording are.
struct RecordShape {
    bool raw = false;         // as read, not expanded
    bool softTrigger = false; // expanded, then aligned on the software trigger
};

// The recording's description of a setting (its first record's interval
// as the recording's own).
record::RecordingInfo recordingInfo(const sdkveskdll::Settings &settings, RecordShape shape,
                                    bool roll, double startTime);
record::CaptureSettings captureSettings(const sdkveskdll::Settings &settings, bool raw);

// The kit's volts of every code of a channel's range and position, looked
// up rather than computed per sample (the same doubles).
class VoltTable {
  public:
    void set(uint16_t voltageCode, uint16_t position);
    double operator()(uint16_t code) const {
        return code < volts_.size() ? volts_[code] : sduCodeToVolts(code, voltage_, position_);
    }

  private:
    std::array<double, 256> volts_{};
    uint16_t voltage_ = 0xFFFF, position_ = 0xFFFF;
};

// The expansion's buffers made once: converting a read allocates nothing.
class RecordVolts {
  public:
    // Room a conversion needs: both channels of the longest record.
    static constexpr std::size_t kVoltsCapacity = 2 * SDK_RECORD_32K;

    // The record of a read taken with `records` of `settings`, its volts
    // in `volts` (kVoltsCapacity of them), channel 2 right after channel 1.
    record::TriggeredRecord convert(const sdkveskdll::Records &records,
                                    const sdkveskdll::Settings &settings, RecordShape shape,
                                    const sdkveskdll::RawRecords &raw, double captureTime,
                                    bool forced, double *volts);

  private:
    void toVolts(int channel, sdkveskdll::Span<const uint16_t> codes, uint16_t voltageCode,
                 uint16_t position, double *out);

    sdkveskdll::Frame frame_;
    std::array<VoltTable, 2> tables_;
};

} // namespace recorder
