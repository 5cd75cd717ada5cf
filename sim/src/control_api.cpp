// The simulator's control interface (DSOVESKUSB_sim.h).
#include "DSOVESKUSB_sim.h"
#include "simulator.h"

#include <cmath>

namespace {

using sim::Instrument;
using sim::Simulator;

constexpr int kDone = 1;
constexpr int kRefused = 0;
constexpr uint32_t kLongestSlowReadMs = 60000;

// Runs `action` on device `dev` of the table (present or not) under the lock.
template <typename Action> int withSlot(uint32_t dev, Action action) {
    Simulator &s = Simulator::instance();
    std::lock_guard<std::mutex> lock(s.mutex());
    Instrument *device = s.slot(dev);
    if (!device) return kRefused;
    action(*device);
    return kDone;
}

template <typename Action> int withSimulator(Action action) {
    Simulator &s = Simulator::instance();
    std::lock_guard<std::mutex> lock(s.mutex());
    return action(s);
}

bool validSignal(const SimSignal &s) {
    return s.waveform >= SIM_WAVE_SINE && s.waveform <= SIM_WAVE_NOISE &&
           std::isfinite(s.frequency) && std::isfinite(s.amplitude) && std::isfinite(s.offset) &&
           std::isfinite(s.noise) && std::isfinite(s.phase) && s.frequency >= 0 &&
           s.amplitude >= 0 && s.noise >= 0;
}

bool validChannel(int channel) { return channel == 1 || channel == 2; }

} // namespace

extern "C" {

void simReset(void) {
    withSimulator([](Simulator &s) {
        s.reset();
        return kDone;
    });
}

int simConfigure(const char *description) {
    if (!description) return kRefused;
    return withSimulator([&](Simulator &s) { return s.configure(description) ? kDone : kRefused; });
}

const char *simLastError(void) {
    Simulator &s = Simulator::instance();
    std::lock_guard<std::mutex> lock(s.mutex());
    return s.lastError().c_str();
}

int simSetSignal(uint32_t dev, int channel, const SimSignal *signal) {
    if (!signal || !validChannel(channel) || !validSignal(*signal)) return kRefused;
    return withSlot(dev,
                    [&](Instrument &d) { d.config().generator[channel - 1].signal = *signal; });
}

int simGetSignal(uint32_t dev, int channel, SimSignal *signal) {
    if (!signal || !validChannel(channel)) return kRefused;
    return withSlot(dev,
                    [&](Instrument &d) { *signal = d.config().generator[channel - 1].signal; });
}

int simSetDuty(uint32_t dev, int channel, double percent) {
    if (!validChannel(channel) || !sim::validDutyPercent(percent)) return kRefused;
    return withSlot(
        dev, [&](Instrument &d) { d.config().generator[channel - 1].dutyPercent = percent; });
}

int simGetDuty(uint32_t dev, int channel, double *percent) {
    if (!percent || !validChannel(channel)) return kRefused;
    return withSlot(
        dev, [&](Instrument &d) { *percent = d.config().generator[channel - 1].dutyPercent; });
}

int simSetSeed(uint32_t dev, uint64_t seed) {
    return withSlot(dev, [&](Instrument &d) { d.config().seed = seed; });
}

int simSetInstant(int instant) {
    return withSimulator([&](Simulator &s) {
        s.setInstant(instant != 0);
        return kDone;
    });
}

int simSetClockFactor(double factor) {
    if (!std::isfinite(factor) || !(factor > 0)) return kRefused;
    return withSimulator([&](Simulator &s) {
        s.setClockFactor(factor);
        return kDone;
    });
}

int simSetDeviceCount(uint32_t count) {
    if (count > SIM_MAX_DEVICES) return kRefused;
    return withSimulator([&](Simulator &s) {
        s.setDeviceCount(count);
        return kDone;
    });
}

int simSetVariant(uint32_t dev, uint16_t variant) {
    return withSlot(dev, [&](Instrument &d) { d.config().variant = variant; });
}

int simSetPresent(uint32_t dev, int present) {
    return withSlot(dev, [&](Instrument &d) { d.config().present = present != 0; });
}

int simSetNoTrigger(uint32_t dev, int noTrigger) {
    return withSlot(dev, [&](Instrument &d) { d.config().noTrigger = noTrigger != 0; });
}

int simVanishAfterReads(uint32_t dev, uint32_t reads) {
    return withSlot(dev, [&](Instrument &d) { d.config().readsUntilVanish = reads; });
}

int simSetSlowRead(uint32_t dev, uint32_t milliseconds) {
    if (milliseconds > kLongestSlowReadMs) return kRefused;
    return withSlot(dev, [&](Instrument &d) { d.config().slowReadMs = milliseconds; });
}

int simGetStatus(uint32_t dev, SimStatus *status) {
    if (!status) return kRefused;
    Simulator &s = Simulator::instance();
    std::lock_guard<std::mutex> lock(s.mutex());
    Instrument *device = s.slot(dev);
    if (!device) return kRefused;
    device->status(*status, s.timeline(*device));
    if (!s.answering(dev)) status->present = 0;
    return kDone;
}

} // extern "C"
