// The simulated instrument's read as a roll step makes it: both channels of
// the live input, through the simulator's own driver library in instant mode
// (on the CPU's widest vector unit), for each waveform with and without added
// noise, 10K and 32K records. Beside each, the plain per-sample rule making
// the same two channels, and the synthesis alone on each vector unit the CPU
// runs (built in from the simulator's sources).
//   sim_bench [Google Benchmark options]
#include "DSOVESKUSB_driver.h"
#include "DSOVESKUSB_sim.h"
#include "plain_synthesis.hpp"
#include "synthesis.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr uint16_t kRollTimeBase = 19; // 10 ms per division, a roll step every 0.2 ms
constexpr uint16_t kOneVoltPerDivision = 6;
constexpr double kAddedNoise = 0.05; // volts rms: 1.6 codes at 1 V per division

struct Waveform {
    const char *name;
    int32_t waveform;
};
constexpr Waveform kWaveforms[] = {
    {"sine", SIM_WAVE_SINE},         {"square", SIM_WAVE_SQUARE}, {"triangle", SIM_WAVE_TRIANGLE},
    {"sawtooth", SIM_WAVE_SAWTOOTH}, {"dc", SIM_WAVE_DC},         {"noise", SIM_WAVE_NOISE}};

struct Row {
    Waveform wave;
    bool noise;
    uint16_t lengthCode;
    std::string name() const {
        return std::string("sim_read_") + wave.name + (noise ? "_noise" : "") +
               (lengthCode == 0 ? "_10k" : "_32k");
    }
    std::string label() const {
        return std::string("simulated read, two ") + (lengthCode == 0 ? "10K" : "32K") + " " +
               wave.name + " channels" + (noise ? " with added noise" : "");
    }
    uint32_t entries() const { return lengthCode == 0 ? SDK_RECORD_10K : SDK_RECORD_32K; }
};

// A 50 Hz signal of 3 Vpp on both channels (a period spans 2000 samples).
void configure(const Row &r) {
    simReset();
    simSetInstant(1);
    const SimSignal s{r.wave.waveform, 50, 3, 0.25, r.noise ? kAddedNoise : 0, 30};
    simSetSignal(0, 1, &s);
    simSetSignal(0, 2, &s);
    AcquisitionSettings acq{0, 2, kRollTimeBase, 50, r.lengthCode, 0};
    OffsetSettings offsets{128, 128, 128, 128, 128};
    drvSetVoltageAndCoupling(0, kOneVoltPerDivision, kOneVoltPerDivision, 1, 1, 0);
    drvSetOffset(0, &offsets, kOneVoltPerDivision, kOneVoltPerDivision, 0, 0);
    drvSetTriggerAndSampleRate(0, 0, &acq);
}

void simulatedRead(benchmark::State &state, const Row &r) {
    configure(r);
    std::vector<uint16_t> ch1(r.entries()), ch2(r.entries());
    AcquisitionSettings acq{0, 2, kRollTimeBase, 50, r.lengthCode, 0};
    OffsetSettings offsets{128, 128, 128, 128, 128};
    for (auto _ : state) {
        drvReadData(0, ch1.data(), ch2.data(), &acq, &offsets, 0, 0, 0);
        benchmark::DoNotOptimize(ch1.data());
        benchmark::DoNotOptimize(ch2.data());
    }
    state.counters["entries"] = 2.0 * r.entries();
    state.SetLabel(r.label());
}

// The settings a live read gives each channel's synthesis: 1 V per division
// at position 128, 10 us per sample.
sim::ChannelSynthesis synthesisOf(const Row &r) {
    sim::ChannelSynthesis c{};
    c.waveform = r.wave.waveform <= SIM_WAVE_SAWTOOTH ? r.wave.waveform : sim::kNoPeriodicShape;
    c.amplitude = 3;
    c.duty = 0.5;
    c.offset = 0.25;
    c.noise = r.noise ? kAddedNoise : 0;
    c.noiseWave = r.wave.waveform == SIM_WAVE_NOISE ? 3.0 / 6 : 0;
    c.codesPerVolt = 32;
    c.zeroCode = 128;
    c.startPhase = 0.3;
    c.phasePerSample = 50 * 1e-5;
    c.referenceIndex = r.entries() - 1;
    return c;
}

// The same two channels by the plain rule.
void plainRule(benchmark::State &state, const Row &r) {
    sim::ChannelSynthesis c = synthesisOf(r);
    for (auto _ : state) {
        for (int channel = 0; channel < 2; ++channel) {
            c.noiseKey = sim::noiseKey(1, 0, channel, 7);
            c.waveKey = sim::noiseKey(1, 0, channel + 2, 7);
            std::vector<uint16_t> out = simtest::plainRecord(c, r.entries());
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.counters["entries"] = 2.0 * r.entries();
    state.SetLabel(r.label());
}

// The same two channels by the synthesis on one vector unit, each time with
// new noise as a roll step has.
void synthesisOn(benchmark::State &state, const Row &r, sim::VectorUnit unit) {
    sim::ChannelSynthesis c = synthesisOf(r);
    std::vector<uint16_t> out(r.entries());
    uint64_t record = 0;
    for (auto _ : state) {
        for (int channel = 0; channel < 2; ++channel) {
            c.noiseKey = sim::noiseKey(1, 0, channel, record);
            c.waveKey = sim::noiseKey(1, 0, channel + 2, record);
            sim::synthesizeOn(unit, c, out.data(), r.entries());
            benchmark::DoNotOptimize(out.data());
        }
        ++record;
    }
    state.counters["entries"] = 2.0 * r.entries();
    state.SetLabel(r.label());
}

} // namespace

int main(int argc, char **argv) {
    std::vector<Row> rows;
    for (const Waveform &w : kWaveforms)
        for (const bool noise : {false, true})
            for (const uint16_t lengthCode : {uint16_t{0}, uint16_t{1}})
                rows.push_back({w, noise, lengthCode});
    struct Unit {
        const char *role;
        sim::VectorUnit unit;
    };
    const Unit units[] = {{"sse2", sim::VectorUnit::Baseline},
                          {"avx2", sim::VectorUnit::Avx2},
                          {"avx512", sim::VectorUnit::Avx512}};
    for (const Row &r : rows) {
        benchmark::RegisterBenchmark((r.name() + "/sim").c_str(), simulatedRead, r);
        benchmark::RegisterBenchmark((r.name() + "/reference").c_str(), plainRule, r);
        for (const Unit &u : units)
            if (sim::vectorUnitAvailable(u.unit))
                benchmark::RegisterBenchmark((r.name() + "/" + u.role).c_str(), synthesisOn, r,
                                             u.unit);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
