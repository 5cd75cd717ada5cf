// The driver entries the SDK calls, served by the simulated instruments. A
// device that does not answer fails every entry with 0 and writes nothing.
#include "DSOVESKUSB_driver.h"
#include "simulator.h"

#include <chrono>
#include <thread>

namespace {

using sim::Instrument;
using sim::Simulator;

constexpr uint16_t kDone = 1;
constexpr uint16_t kFailed = 0;
constexpr uint32_t kNoReadValue = 255;

// Runs `action` on the answering device under the simulator's lock.
template <typename Action> uint16_t withDevice(uint32_t dev, Action action) {
    Simulator &s = Simulator::instance();
    std::lock_guard<std::mutex> lock(s.mutex());
    Instrument *device = s.answering(dev);
    if (!device) return kFailed;
    sim::Timeline t = s.timeline(*device);
    return action(*device, t);
}

void holdSampling(Instrument &d, uint16_t slope, const AcquisitionSettings *acq) {
    d.held().slope = slope;
    d.held().sampling = {acq->TimeBase, acq->TriggerPosition, acq->RecordLength, acq->ChannelMode,
                         acq->TriggerSource};
}

// Level i of the simulated level table: a calibration value per range.
uint16_t tableLevel(uint32_t i) {
    return static_cast<uint16_t>(0x8000 + 64 * (int(i % 9) - 4) + 8 * (i / 9));
}

} // namespace

extern "C" {

uint16_t SDK_CALL drvForceTrigger(uint32_t dev) {
    return withDevice(dev, [](Instrument &d, sim::Timeline &t) {
        d.forceTrigger(t);
        return kDone;
    });
}

uint16_t SDK_CALL drvForceTriggerAlt(uint32_t dev) { return drvForceTrigger(dev); }

uint16_t SDK_CALL drvGetCaptureState(uint32_t dev, uint32_t *captureWord) {
    return withDevice(
        dev, [&](Instrument &d, sim::Timeline &t) { return d.captureState(t, captureWord); });
}

uint16_t SDK_CALL drvSetTriggerAndSampleRate(uint32_t dev, uint16_t slope,
                                             AcquisitionSettings *acq) {
    if (!acq) return kFailed;
    return withDevice(dev, [&](Instrument &d, sim::Timeline &) {
        holdSampling(d, slope, acq);
        return kDone;
    });
}

uint16_t SDK_CALL drvSetTriggerAndSampleRateAlt(uint32_t dev, uint16_t slope,
                                                AcquisitionSettings *acq, uint16_t triggerFilter,
                                                uint16_t, uint16_t, uint16_t, uint16_t) {
    if (!acq) return kFailed;
    return withDevice(dev, [&](Instrument &d, sim::Timeline &) {
        holdSampling(d, slope, acq);
        d.held().filter[2] = triggerFilter;
        return kDone;
    });
}

uint16_t SDK_CALL drvSetVoltageAndCoupling(uint32_t dev, uint16_t ch1Voltage, uint16_t ch2Voltage,
                                           uint16_t ch1Coupling, uint16_t ch2Coupling, uint16_t) {
    return withDevice(dev, [&](Instrument &d, sim::Timeline &) {
        d.held().voltage[0] = ch1Voltage;
        d.held().voltage[1] = ch2Voltage;
        d.held().coupling[0] = ch1Coupling;
        d.held().coupling[1] = ch2Coupling;
        return kDone;
    });
}

uint16_t SDK_CALL drvSetOffset(uint32_t dev, OffsetSettings *offsets, uint16_t, uint16_t, uint16_t,
                               uint32_t) {
    if (!offsets) return kFailed;
    return withDevice(dev, [&](Instrument &d, sim::Timeline &) {
        d.held().offsets = *offsets;
        return kDone;
    });
}

uint16_t SDK_CALL drvCaptureStart(uint32_t dev) {
    return withDevice(dev, [](Instrument &d, sim::Timeline &t) {
        d.captureStart(t);
        return kDone;
    });
}

uint16_t SDK_CALL drvTriggerEnabled(uint32_t dev) {
    return withDevice(dev, [](Instrument &d, sim::Timeline &t) {
        d.triggerEnabled(t);
        return kDone;
    });
}

uint16_t SDK_CALL drvSearchDevice(uint32_t dev) {
    return withDevice(dev, [](Instrument &, sim::Timeline &) { return kDone; });
}

uint16_t SDK_CALL drvInitLevelRange(uint32_t dev) {
    return withDevice(dev, [](Instrument &, sim::Timeline &) { return kDone; });
}

uint16_t SDK_CALL drvGetChannelLevel(uint32_t dev, uint16_t *words, uint16_t count) {
    if (!words && count > 0) return kFailed;
    return withDevice(dev, [&](Instrument &, sim::Timeline &) {
        for (uint32_t w = 0; w < count; ++w) {
            const uint16_t level = tableLevel(w / 2);
            words[w] = w % 2 == 0 ? level >> 8 : level & 0xFF;
        }
        return kDone;
    });
}

uint16_t SDK_CALL drvSetFilt(uint32_t dev, uint16_t ch1Filter, uint16_t ch2Filter,
                             uint16_t triggerFilter) {
    return withDevice(dev, [&](Instrument &d, sim::Timeline &) {
        d.held().filter[0] = ch1Filter;
        d.held().filter[1] = ch2Filter;
        d.held().filter[2] = triggerFilter;
        return kDone;
    });
}

uint16_t SDK_CALL drvGetReadParams(uint32_t dev, uint32_t *first, uint32_t *second) {
    return withDevice(dev, [&](Instrument &, sim::Timeline &) {
        if (first) *first = kNoReadValue;
        if (second) *second = kNoReadValue;
        return kDone;
    });
}

uint16_t SDK_CALL drvReadData(uint32_t dev, uint16_t *ch1, uint16_t *ch2, AcquisitionSettings *acq,
                              OffsetSettings *, uint32_t, uint32_t, uint32_t) {
    if (!ch1 || !ch2 || !acq) return kFailed;
    uint32_t slowMs = 0;
    {
        Simulator &s = Simulator::instance();
        std::lock_guard<std::mutex> lock(s.mutex());
        if (Instrument *d = s.answering(dev)) slowMs = d->config().slowReadMs;
    }
    // The wait happens outside the lock, so other devices and threads go on.
    if (slowMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(slowMs));
    return withDevice(dev, [&](Instrument &d, sim::Timeline &t) {
        d.read(t, ch1, ch2, acq->RecordLength);
        return kDone;
    });
}

uint16_t SDK_CALL drvQueryVariant(uint32_t dev) {
    return withDevice(dev, [](Instrument &d, sim::Timeline &) { return d.config().variant; });
}

} // extern "C"
