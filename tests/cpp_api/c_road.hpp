// The C road's steps the C++ API is checked against, written with the C
// interface alone.
#pragma once

#include "SDKVESKDLL.h"

namespace croad {

// A whole setting, in the order the library's own procedures use.
inline void apply(uint32_t dev, AcquisitionSettings &acq, TriggerSettings &trigger,
                  OffsetSettings &offsets, const uint16_t (&voltage)[2],
                  const uint16_t (&coupling)[2]) {
    sdSetVoltageAndCoupling(dev, voltage[0], voltage[1], coupling[0], coupling[1],
                            acq.TriggerSource);
    sdSetOffset(dev, &offsets, voltage[0], voltage[1], acq.TriggerSource, 0);
    sdSetTriggerAndSampleRate(dev, trigger.TriggerSlope, &acq, trigger.TriggerFilter);
    sdSetFilt(dev, &trigger);
    sdCaptureStart(dev);
    sdTriggerEnabled(dev);
}

} // namespace croad
