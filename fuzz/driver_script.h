// A misbehaving instrument for the fuzz targets: the test driver scripted from
// the input with any result at every entry and reads that deliver any 16-bit
// values, only part of a record, or nothing at all.
#pragma once

#include "fuzz_support.h"

#include "acquisition/sample_codes.h"
#include "driver/driver.h"
#include "fake_driver.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <vector>

namespace fuzz {

constexpr uint16_t kEntries[] = {
    DRV_FORCE_TRIGGER,
    DRV_GET_CAPTURE_STATE,
    DRV_SET_TRIGGER_AND_SAMPLE_RATE,
    DRV_SET_VOLTAGE_AND_COUPLING,
    DRV_SET_OFFSET,
    DRV_CAPTURE_START,
    DRV_TRIGGER_ENABLED,
    DRV_SEARCH_DEVICE,
    DRV_GET_CHANNEL_LEVEL,
    DRV_SET_FILT,
    DRV_GET_READ_PARAMS,
    DRV_READ_DATA,
    DRV_SET_TRIGGER_AND_SAMPLE_RATE_ALT,
    DRV_INIT_LEVEL_RANGE,
    DRV_QUERY_VARIANT,
    DRV_FORCE_TRIGGER_ALT,
};

// A driver result: the values the library tells apart, and any other.
inline uint16_t driverResult(FuzzedDataProvider &in) {
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 2:
        return 2;
    default:
        return in.ConsumeIntegral<uint16_t>();
    }
}

class DriverScript {
  public:
    enum class Delivery : uint8_t { Whole, Part, Nothing };

    // Resets the test driver and scripts it from the input.
    void load(FuzzedDataProvider &in) {
        fakeDriverReset();
        for (uint16_t entry : kEntries) {
            results_[entry] = driverResult(in);
            fakeDriverSetResult(entry, results_[entry]);
        }
        fakeDriverSetCaptureWord(in.ConsumeIntegral<uint32_t>());
        fakeDriverSetReadParams(readValue(in), readValue(in));
        loadReads(in);
        fakeDriverSetReadFill(&DriverScript::fill, this);
    }

    // A new way for the following reads to go wrong.
    void loadReads(FuzzedDataProvider &in) {
        delivery_ = static_cast<Delivery>(in.ConsumeIntegralInRange<uint8_t>(0, 2));
        part_ = in.ConsumeIntegralInRange<uint32_t>(0, SDK_RECORD_32K);
        channel_[0] = SampleSource::from(in);
        channel_[1] = SampleSource::from(in);
    }

    uint16_t result(uint16_t entry) const { return results_.at(entry); }

    // What the last read left in channel c's buffer, before the library's clamp.
    const std::vector<uint16_t> &lastRead(int c) const { return read_[c]; }

  private:
    static uint32_t readValue(FuzzedDataProvider &in) {
        return in.ConsumeBool() ? 255u | (in.ConsumeIntegral<uint32_t>() & 0xFFFF0000u)
                                : in.ConsumeIntegral<uint32_t>();
    }

    // Writes no more than the read's length: the driver keeps to its side.
    static void fill(void *context, const FakeDeviceState *, uint16_t *ch1, uint16_t *ch2,
                     uint32_t entries) {
        const auto &self = *static_cast<const DriverScript *>(context);
        uint32_t count = entries;
        if (self.delivery_ == Delivery::Part) count = std::min(entries, self.part_);
        if (self.delivery_ == Delivery::Nothing) count = 0;
        self.channel_[0].fill(ch1, count);
        self.channel_[1].fill(ch2, count);
        self.read_[0].assign(ch1, ch1 + entries);
        self.read_[1].assign(ch2, ch2 + entries);
    }

    std::map<uint16_t, uint16_t> results_;
    Delivery delivery_ = Delivery::Whole;
    uint32_t part_ = 0;
    SampleSource channel_[2];
    mutable std::vector<uint16_t> read_[2];
};

// The calls the library made since a mark in the log.
class CallsSince {
  public:
    CallsSince() : mark_(fakeDriverCallCount()) {}
    std::vector<FakeCall> calls() const {
        std::vector<FakeCall> out(fakeDriverCallCount() - mark_);
        for (uint32_t i = 0; i < out.size(); ++i)
            fakeDriverGetCall(mark_ + i, &out[i]);
        return out;
    }

  private:
    uint32_t mark_;
};

inline size_t countEntry(const std::vector<FakeCall> &calls, uint16_t entry) {
    return static_cast<size_t>(std::count_if(
        calls.begin(), calls.end(), [entry](const FakeCall &c) { return c.entry == entry; }));
}

// Every call that hands AcquisitionSettings to the driver hands it the
// record-length code of the application's value.
inline bool lengthCodesSent(const std::vector<FakeCall> &calls, uint16_t applicationLength) {
    return std::all_of(calls.begin(), calls.end(), [&](const FakeCall &c) {
        return !c.hasAcq || c.acq.RecordLength == sdk::driver::recordLengthCode(applicationLength);
    });
}

// After a read, entries 0..N-1 are sample codes and entry 0 repeats entry 1.
inline bool readLeftSampleCodes(const uint16_t *record, size_t entries) {
    if (record[0] != record[1]) return false;
    return valueRange<uint16_t>(record, entries).second <= 255;
}

// After a read on any unit, the record is what the widest unit's clamp makes
// of what the driver left, with entry 0 repeating entry 1.
inline bool clampedAsOnWidest(const uint16_t *record, const std::vector<uint16_t> &read) {
    if (read.size() < 2) return false;
    std::vector<uint16_t> want = read;
    sdk::acquisition::clampToSampleCodes(want.data() + 1, want.size() - 1,
                                         sdk::platform::cpuWidestVectorUnit());
    want[0] = want[1];
    return std::equal(want.begin(), want.end(), record);
}

} // namespace fuzz
