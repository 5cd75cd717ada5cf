#include "simulator.h"

#include <cstdio>
#include <cstdlib>

namespace sim {

Simulator &Simulator::instance() {
    static Simulator simulator;
    return simulator;
}

Simulator::Simulator() : devices_{Instrument(0), Instrument(1), Instrument(2), Instrument(3)} {
    wallEpoch_ = std::chrono::steady_clock::now();
    if (const char *env = std::getenv(SIM_ENVIRONMENT_VARIABLE)) {
        if (!configure(env)) {
            std::fprintf(stderr, "%s refused, the defaults stay: %s\n", SIM_ENVIRONMENT_VARIABLE,
                         lastError_.c_str());
        }
    }
}

Instrument *Simulator::answering(uint32_t dev) {
    Instrument *d = slot(dev);
    return d && dev < deviceCount_ && d->config().present ? d : nullptr;
}

double Simulator::wallNow() const {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - wallEpoch_;
    return clockBase_ + clockFactor_ * elapsed.count();
}

Timeline Simulator::timeline(Instrument &device) {
    return Timeline(instant_, instant_ ? 0 : wallNow(), device.virtualClock());
}

void Simulator::setClockFactor(double factor) {
    // Rebase so that the clock runs on from where it is.
    clockBase_ = wallNow();
    wallEpoch_ = std::chrono::steady_clock::now();
    clockFactor_ = factor;
}

void Simulator::reset() {
    for (Instrument &d : devices_) {
        d.config() = defaultConfig();
        d.resetRuntime();
    }
    deviceCount_ = 1;
    instant_ = false;
    clockFactor_ = 1;
    clockBase_ = 0;
    wallEpoch_ = std::chrono::steady_clock::now();
    lastError_.clear();
}

bool Simulator::configure(std::string_view description) {
    std::string error;
    const std::optional<Description> d = parseDescription(description, error);
    if (!d) {
        lastError_ = error;
        return false;
    }
    apply(*d);
    return true;
}

void Simulator::apply(const Description &d) {
    for (Instrument &device : devices_) {
        InstrumentConfig &c = device.config();
        for (int ch = 0; ch < 2; ++ch) {
            if (d.channel[ch].given) {
                c.generator[ch] = d.channel[ch].generator;
                c.generator[ch].signal.noise = describedNoise(d, ch);
            } else if (d.noise) {
                c.generator[ch].signal.noise = *d.noise;
            }
        }
        if (d.seed) c.seed = *d.seed;
        if (d.variant) c.variant = *d.variant;
        if (d.notFound) c.present = false;
        if (d.noTrigger) c.noTrigger = true;
        if (d.vanishAfterReads) c.readsUntilVanish = *d.vanishAfterReads;
        if (d.slowReadMs) c.slowReadMs = *d.slowReadMs;
    }
    if (d.devices) deviceCount_ = *d.devices;
    if (d.instant) instant_ = *d.instant;
    if (d.clockFactor) setClockFactor(*d.clockFactor);
}

} // namespace sim
