#include "synthetic_recording.h"

#include "SDKVESKDLL_units.h"

namespace record::synthetic {
namespace {

constexpr uint16_t kTimeBase = 13;
constexpr uint16_t kVoltageCode[2] = {4, 3};
constexpr uint16_t kPosition[2] = {128, 140};
constexpr double kRollDivision = 10e-3; // 10 ms/div: a step each 0.2 ms

AcquisitionSettings acquisition() {
    AcquisitionSettings acq{};
    acq.TriggerSource = 0;
    acq.ChannelMode = 2;
    acq.TimeBase = kTimeBase;
    acq.TriggerPosition = 50;
    acq.RecordLength = 10;
    return acq;
}

// A code of channel `c` at entry `i` of record `n`: a ramp and a few bits of
// an integer hash, all of 0..255.
uint16_t code(uint64_t n, int c, size_t i) {
    uint32_t x =
        static_cast<uint32_t>(n * 2654435761u + i * 40503u + static_cast<uint32_t>(c) * 977u);
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    return static_cast<uint16_t>((i * (c ? 3 : 5) + n * 11 + (x & 15)) & 0xFF);
}

} // namespace

RecordingInfo info(bool roll) {
    RecordingInfo info;
    info.acquisition = roll ? Acquisition::Roll : Acquisition::Triggered;
    info.startTime = 1767225600.0; // 2026-01-01 00:00:00 UTC
    CaptureSettings &settings = info.settings;
    settings.timeBase = roll ? 19 : kTimeBase;
    settings.secondsPerDivision = roll ? kRollDivision : sduSecondsPerDivision(kTimeBase);
    for (int c = 0; c < 2; ++c) {
        settings.channels[c].voltageCode = kVoltageCode[c];
        settings.channels[c].voltsPerDivision = sduVoltsPerDivision(kVoltageCode[c]);
        settings.channels[c].position = kPosition[c];
    }
    const AcquisitionSettings acq = acquisition();
    info.sampleInterval =
        roll ? kRollDivision * 0.02 : sduSampleInterval(&acq, SDU_EXPANDED_RECORD);
    return info;
}

Source::Source(size_t samples, bool roll) : samples_(samples), info_(info(roll)) {
    for (auto &channel : volts_)
        channel.resize(samples);
    times_.resize(samples);
    record_.samples = run_.samples = samples;
    record_.volts[0] = run_.volts[0] = volts_[0].data();
    record_.volts[1] = run_.volts[1] = volts_[1].data();
    run_.times = times_.data();
    record_.sampleInterval = info_.sampleInterval;
    record_.settings = info_.settings;
}

void Source::fill(uint64_t n) {
    for (int c = 0; c < 2; ++c)
        for (size_t i = 0; i < samples_; ++i)
            volts_[c][i] = sduCodeToVolts(code(n, c, i), kVoltageCode[c], kPosition[c]);
}

const TriggeredRecord &Source::record(uint64_t n) {
    fill(n);
    record_.triggerIndex = static_cast<uint32_t>(samples_ / 2 + n % 7);
    record_.captureTime = static_cast<double>(n) * 0.25 + static_cast<double>(n % 5) * 0.001;
    record_.forced = n % 3 == 2;
    record_.settings.triggerLevel = 0.1 * static_cast<double>(n % 4);
    return record_;
}

const RollRun &Source::run(uint64_t n) {
    fill(n);
    // Roll steps at the pace, a few late by microseconds (a read that took longer).
    for (size_t i = 0; i < samples_; ++i)
        times_[i] = static_cast<double>(n * samples_ + i) * info_.sampleInterval +
                    static_cast<double>(i % 3) * 1e-6;
    return run_;
}

} // namespace record::synthetic
