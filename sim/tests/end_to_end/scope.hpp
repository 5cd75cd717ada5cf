// The shipped library driving the simulated instrument, as an application
// does: settings applied in the library's own order, polls until a record.
#pragma once

#include "SDKVESKDLL.h"
#include "sim_test.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace simtest {

constexpr uint32_t kDevice = 0;
// A read always leaves entry 1 within 0..255, so this marks "nothing read".
constexpr uint16_t kUnread = 0xFFFF;

struct Scope {
    AcquisitionSettings acq{0, 2, 16, 50, 10, 0};
    TriggerSettings trigger{0, 0, 0, 0, 0};
    OffsetSettings offsets{128, 128, 95, 95, 128};
    uint16_t voltage[2] = {6, 6};
    uint16_t coupling[2] = {1, 1};
    std::vector<uint16_t> ch[2] = {std::vector<uint16_t>(32768), std::vector<uint16_t>(32768)};

    void apply() {
        sdSetVoltageAndCoupling(kDevice, voltage[0], voltage[1], coupling[0], coupling[1],
                                acq.TriggerSource);
        sdSetOffset(kDevice, &offsets, voltage[0], voltage[1], acq.TriggerSource, 0);
        sdSetTriggerAndSampleRate(kDevice, trigger.TriggerSlope, &acq, trigger.TriggerFilter);
        sdSetFilt(kDevice, &trigger);
        sdCaptureStart(kDevice);
        sdTriggerEnabled(kDevice);
    }

    // Polls until a read or `polls` polls; the result of the reading poll, or
    // -1 when none read.
    int pollForRecord(int polls, uint16_t singleArmed = 0) {
        ch[0][1] = kUnread;
        for (int i = 0; i < polls; ++i) {
            const uint16_t r = sdGetData(kDevice, voltage[0], voltage[1], ch[0].data(),
                                         ch[1].data(), &acq, &trigger, &offsets, 0, singleArmed);
            if (ch[0][1] != kUnread) return r;
        }
        return -1;
    }

    uint32_t entries() const { return acq.RecordLength == 10 ? 10240 : 32768; }
    int levelCode(int channel) const {
        return 255 - (channel == 0 ? offsets.Ch1TriggerLevel : offsets.Ch2TriggerLevel);
    }
    double codeOfVolts(int channel, double volts) const {
        const double perDivision[] = {0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5};
        const int position = channel == 0 ? offsets.Ch1Position : offsets.Ch2Position;
        return codeOf(volts, perDivision[std::min<uint16_t>(voltage[channel], 8)], position);
    }
};

// Index of the trigger sample in the raw record, where the library's
// expansion or decimation expects it.
inline uint32_t rawTriggerIndex(const AcquisitionSettings &acq) {
    const uint32_t tp = acq.TriggerPosition;
    if (acq.TimeBase <= 10)
        return tp == 100 ? 10239 : std::max<uint32_t>(40, static_cast<uint32_t>(tp * 102.4));
    if (acq.RecordLength == 10) return std::min<uint32_t>(10239, static_cast<uint32_t>(tp * 102.4));
    return std::min<uint32_t>(32767, static_cast<uint32_t>(tp * 327.68));
}

// Expects a crossing of `level` at `index` of the record in the slope's
// direction (0 rising), `reach` entries each side.
inline void expectCrossing(const std::vector<uint16_t> &record, size_t length, size_t index,
                           int level, uint16_t slope, size_t reach = 50) {
    ASSERT_LT(index, length);
    EXPECT_NEAR(record[std::max<size_t>(index, 1)], level, 2) << "at " << index;
    const int sign = slope == 0 ? 1 : -1;
    if (index >= reach + 1) {
        EXPECT_LT(sign * (record[index - reach] - level), 0) << "before " << index;
    }
    if (index + reach < length) {
        EXPECT_GT(sign * (record[index + reach] - level), 0) << "after " << index;
    }
}

// Mean distance between successive rising crossings of the midpoint of the
// record's extremes, with a band of 10% against noise; 0 when fewer than two.
inline double meanPeriod(const uint16_t *record, size_t from, size_t to) {
    const auto [lo, hi] = std::minmax_element(record + from, record + to);
    const double mid = (*lo + *hi) / 2.0, band = (*hi - *lo) * 0.1;
    std::vector<size_t> rising;
    bool low = record[from] < mid;
    for (size_t i = from; i < to; ++i) {
        if (low && record[i] > mid + band) {
            rising.push_back(i);
            low = false;
        } else if (!low && record[i] < mid - band) {
            low = true;
        }
    }
    if (rising.size() < 2) return 0;
    return double(rising.back() - rising.front()) / double(rising.size() - 1);
}

} // namespace simtest
