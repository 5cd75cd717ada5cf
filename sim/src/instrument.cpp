#include "instrument.h"

#include "random.h"
#include "synthesis.h"
#include "waveform.h"

#include <algorithm>
#include <cmath>

namespace sim {
namespace {

constexpr double kRollStepsPerDivision = 50;
constexpr double kFilteredNoise = 0.5;
// Standard deviations per peak-to-peak of the noise generator.
constexpr double kNoiseWaveformSpread = 6;
constexpr uint64_t kLiveRecord = uint64_t{1} << 63;

uint16_t triggerLevelField(const OffsetSettings &o, uint16_t source) {
    return source == 0 ? o.Ch1TriggerLevel : o.Ch2TriggerLevel;
}

uint16_t positionField(const OffsetSettings &o, int channel) {
    return channel == 0 ? o.Ch1Position : o.Ch2Position;
}

// Sample code of 0 V on a channel.
int zeroCode(const OffsetSettings &o, int channel) { return 256 - positionField(o, channel); }

} // namespace

InstrumentConfig defaultConfig() {
    InstrumentConfig c;
    c.generator[0].signal = SimSignal{SIM_WAVE_SINE, 1000, 3.0, 0, 0, 0};
    c.generator[1].signal = SimSignal{SIM_WAVE_SQUARE, 250, 1.5, 0, 0, 0};
    return c;
}

void Instrument::resetRuntime() {
    held_ = HeldSettings{};
    capture_ = Capture{};
    captures_ = reads_ = 0;
    liveReads_ = 0;
    virtualClock_ = 0;
}

double Instrument::recordEnd(const Capture &c) const {
    const uint32_t entries = recordEntries(c.settings.sampling.lengthCode);
    const uint32_t pre = triggerIndex(c.settings.sampling);
    return c.triggerTime + (entries - pre) * sampleInterval(c.settings.sampling);
}

// The first time from `from` on at which the capture's trigger fires by
// itself; infinity when it never does.
double Instrument::nextTrigger(const Capture &c, double from) const {
    constexpr double never = std::numeric_limits<double>::infinity();
    if (c.noTrigger) return never;
    const HeldSettings &s = c.settings;
    const uint16_t source = s.sampling.triggerSource;
    const bool rising = s.slope == 0;
    const SimSignal *signal = &c.generator[0].signal;
    std::optional<double> phase;
    if (source >= 2) {
        // The channel 1 generator's sync output.
        if (isPeriodic(*signal)) phase = rising ? 0.0 : 0.5;
    } else {
        signal = &c.generator[source].signal;
        const uint16_t coupling = s.coupling[source];
        if (coupling == CouplingGround) return never;
        const int levelCode = 255 - triggerLevelField(s.offsets, source);
        double volts = (levelCode - zeroCode(s.offsets, source)) *
                       voltsPerDivision(s.voltage[source]) / kCodesPerDivision;
        if (coupling != CouplingAC) volts -= signal->offset;
        phase = crossingPhase(c.generator[source], volts, rising);
    }
    if (!phase || !(signal->frequency > 0)) return never;
    const double start = signal->phase / 360.0;
    const double periods = std::ceil(signal->frequency * from + start - *phase);
    return std::max(from, (periods + *phase - start) / signal->frequency);
}

void Instrument::captureStart(const Timeline &t) {
    capture_ = Capture{};
    capture_.running = true;
    capture_.start = t.now();
    capture_.number = ++captures_;
    capture_.settings = held_;
    capture_.generator[0] = config_.generator[0];
    capture_.generator[1] = config_.generator[1];
    capture_.noTrigger = config_.noTrigger;
}

void Instrument::triggerEnabled(const Timeline &t) {
    if (!capture_.running || capture_.armed) return;
    capture_.armed = true;
    const double preTrigger =
        triggerIndex(capture_.settings.sampling) * sampleInterval(capture_.settings.sampling);
    capture_.triggerTime =
        std::min(capture_.triggerTime,
                 nextTrigger(capture_, std::max(t.now(), capture_.start + preTrigger)));
}

void Instrument::forceTrigger(const Timeline &t) {
    if (capture_.running) capture_.triggerTime = std::min(capture_.triggerTime, t.now());
}

uint16_t Instrument::captureState(Timeline &t, uint32_t *captureWord) {
    if (captureWord) *captureWord = capture_.number;
    if (!capture_.running || !std::isfinite(capture_.triggerTime)) return 0;
    const double end = recordEnd(capture_);
    t.advanceTo(end);
    if (t.now() < capture_.triggerTime) return 0;
    return t.now() < end ? 1 : 2;
}

void Instrument::read(Timeline &t, uint16_t *ch1, uint16_t *ch2, uint16_t lengthCode) {
    const uint32_t entries = recordEntries(lengthCode);
    const bool triggered = capture_.running && std::isfinite(capture_.triggerTime) &&
                           (t.instant() || capture_.triggerTime <= t.now());
    RecordSource src;
    if (triggered) {
        t.advanceTo(recordEnd(capture_));
        capture_.running = false;
        src = {&capture_.settings,
               capture_.generator,
               capture_.triggerTime,
               triggerIndex(capture_.settings.sampling),
               sampleInterval(capture_.settings.sampling),
               capture_.number,
               static_cast<uint16_t>(capture_.number & 0xFF)};
    } else {
        // The live input: the last samples up to now. In instant mode each
        // such read is one roll step later than the one before.
        t.advanceTo(t.now() + secondsPerDivision(held_.sampling.timeBase) / kRollStepsPerDivision);
        src = {&held_,
               config_.generator,
               t.now(),
               static_cast<int64_t>(entries) - 1,
               sampleInterval(held_.sampling),
               kLiveRecord | liveReads_++,
               static_cast<uint16_t>(capture_.number & 0xFF)};
    }
    fill(src, 0, ch1, entries);
    fill(src, 1, ch2, entries);
    ++reads_;
    if (config_.readsUntilVanish > 0 && --config_.readsUntilVanish == 0) config_.present = false;
}

void Instrument::fill(const RecordSource &src, int channel, uint16_t *out, uint32_t entries) const {
    const HeldSettings &s = *src.settings;
    const Generator &generator = src.generator[channel];
    const SimSignal &signal = generator.signal;
    const uint16_t coupling = s.coupling[channel];
    const bool grounded = coupling == CouplingGround;
    ChannelSynthesis c;
    c.waveform = !grounded && isPeriodic(signal) ? signal.waveform : kNoPeriodicShape;
    c.amplitude = signal.amplitude;
    c.duty = generator.dutyPercent / 100;
    c.offset = grounded || coupling == CouplingAC ? 0 : signal.offset;
    c.noise = grounded ? 0 : signal.noise * (s.filter[channel] != 0 ? kFilteredNoise : 1);
    c.noiseWave = !grounded && signal.waveform == SIM_WAVE_NOISE
                      ? signal.amplitude / kNoiseWaveformSpread
                      : 0;
    c.codesPerVolt = kCodesPerDivision / voltsPerDivision(s.voltage[channel]);
    c.zeroCode = zeroCode(s.offsets, channel);
    c.startPhase = fraction(signal.frequency * src.referenceTime + signal.phase / 360.0);
    c.phasePerSample = signal.frequency * src.interval;
    c.referenceIndex = src.referenceIndex;
    c.noiseKey = noiseKey(config_.seed, index_, channel, src.noiseRecord);
    c.waveKey = noiseKey(config_.seed, index_, channel + 2, src.noiseRecord);
    out[0] = src.header;
    synthesize(c, out, entries);
}

void Instrument::status(SimStatus &out, const Timeline &t) const {
    out = SimStatus{};
    out.present = config_.present ? 1 : 0;
    for (int c = 0; c < 2; ++c) {
        out.voltage[c] = held_.voltage[c];
        out.coupling[c] = held_.coupling[c];
        out.voltsPerDivision[c] = voltsPerDivision(held_.voltage[c]);
    }
    out.timeBase = held_.sampling.timeBase;
    out.triggerPosition = held_.sampling.triggerPosition;
    out.recordLengthCode = held_.sampling.lengthCode;
    out.channelMode = held_.sampling.channelMode;
    out.triggerSource = held_.sampling.triggerSource;
    out.triggerSlope = held_.slope;
    const OffsetSettings &o = held_.offsets;
    const uint16_t offsets[5] = {o.Ch1Position, o.Ch2Position, o.Ch1TriggerLevel, o.Ch2TriggerLevel,
                                 o.ExtTriggerLevel};
    std::copy(offsets, offsets + 5, out.offsets);
    out.captures = captures_;
    out.reads = reads_;
    out.sampleInterval = sampleInterval(held_.sampling);
    out.clock = t.now();
}

} // namespace sim
