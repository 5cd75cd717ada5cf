// Driving the simulated instrument through its driver entries, as the SDK
// would: settings, a capture, a read.
#pragma once

#include "sim_test.hpp"

#include "DSOVESKUSB_driver.h"

#include <vector>

namespace simtest {

struct Settings {
    uint16_t timeBase = 16;
    uint16_t triggerPosition = 50;
    uint16_t lengthCode = 0;
    uint16_t channelMode = 2;
    uint16_t triggerSource = 0;
    uint16_t slope = 0;
    uint16_t voltage[2] = {6, 6};
    uint16_t coupling[2] = {1, 1};
    OffsetSettings offsets{128, 128, 128, 128, 128};
};

struct Records {
    std::vector<uint16_t> ch[2];
    int code(int channel, size_t i) const { return static_cast<int16_t>(ch[channel][i]); }
};

inline void send(const Settings &s, uint32_t dev = 0) {
    AcquisitionSettings acq{s.triggerSource,   s.channelMode, s.timeBase,
                            s.triggerPosition, s.lengthCode,  0};
    OffsetSettings offsets = s.offsets;
    drvSetVoltageAndCoupling(dev, s.voltage[0], s.voltage[1], s.coupling[0], s.coupling[1],
                             s.triggerSource);
    drvSetOffset(dev, &offsets, s.voltage[0], s.voltage[1], s.triggerSource, 0);
    drvSetTriggerAndSampleRate(dev, s.slope, &acq);
}

inline Records read(const Settings &s, uint32_t dev = 0, uint16_t fill = 0xABCD) {
    Records r;
    const size_t entries = s.lengthCode == 0 ? 10240 : 32768;
    // One entry more than a read may write, to see that it writes no more.
    r.ch[0].assign(entries + 1, fill);
    r.ch[1].assign(entries + 1, fill);
    AcquisitionSettings acq{s.triggerSource,   s.channelMode, s.timeBase,
                            s.triggerPosition, s.lengthCode,  0};
    OffsetSettings offsets = s.offsets;
    drvReadData(dev, r.ch[0].data(), r.ch[1].data(), &acq, &offsets, 0, 0, 0);
    return r;
}

// Sends the settings, starts a capture, arms the trigger, expects the record
// to be ready and reads it.
inline Records capture(const Settings &s, uint32_t dev = 0) {
    send(s, dev);
    drvCaptureStart(dev);
    drvTriggerEnabled(dev);
    uint32_t word = 0;
    EXPECT_EQ(drvGetCaptureState(dev, &word), 2);
    return read(s, dev);
}

} // namespace simtest
