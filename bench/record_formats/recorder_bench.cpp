// Records per second through scope-record's loop on the simulated
// instrument in instant mode, to each format and to no file at all (the
// capture alone: poll, read, expansion, volts and the hand-over to the
// writer's thread), 10K and 32K records at time bases 12 (no pre-trigger
// wait) and 13 (a wait of 1 ms a record). The file is in the working folder,
// mostly in the page cache for a run this short.
#include "recording_loop.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

namespace sdk = sdkveskdll;

constexpr uint64_t kRecordsPerIteration = 200;

// What the loop costs without a file: every append taken and dropped.
class NoFile final : public record::RecordingWriter {
  public:
    explicit NoFile(const record::RecordingInfo &info)
        : RecordingWriter(record::Format::Csv, info) {}

  private:
    bool writeRecord(const record::TriggeredRecord &) override { return true; }
    bool writeRoll(const record::RollRun &) override { return true; }
    bool close(bool) override { return true; }
    uint64_t fileBytes() const override { return 0; }
};

sdk::Instrument &instrument() {
    static std::optional<sdk::Instrument> scope;
    if (!scope) {
        sdk::Simulator::find()->configure(
            "ch1=sine,1k,1.8Vpp ch2=square,2.5k,1.2Vpp,noise=10mV seed=1 instant");
        scope.emplace(0);
    }
    return *scope;
}

void recordTo(benchmark::State &state, std::optional<record::Format> format) {
    sdk::Settings settings;
    settings.timeBase = sdk::TimeBase::fromIndex(static_cast<uint16_t>(state.range(1)));
    settings.recordLength =
        state.range(0) == 32768 ? sdk::RecordLength::Record32K : sdk::RecordLength::Record10K;
    sdk::Instrument &scope = instrument();
    scope.apply(settings);
    const recorder::RecordShape shape;
    const record::RecordingInfo info = recorder::recordingInfo(settings, shape, false, 0);
    std::unique_ptr<record::RecordingWriter> writer;
    std::string path, error;
    if (format) {
        path = std::string("recorder_bench") + record::formatExtension(*format);
        writer = record::openRecording(path, *format, info, {true}, error);
    } else {
        writer = std::make_unique<NoFile>(info);
    }
    if (!writer) {
        state.SkipWithError(error.c_str());
        return;
    }
    recorder::Run run;
    run.count = kRecordsPerIteration;
    run.instant = true;
    for (auto _ : state)
        if (recorder::recordTriggered(scope, shape, *writer, run).ending !=
            recorder::Ending::Finished) {
            state.SkipWithError(writer->error().c_str());
            break;
        }
    if (!writer->finish()) state.SkipWithError(writer->error().c_str());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kRecordsPerIteration));
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove(path, ec);
}

void cases(benchmark::internal::Benchmark *b) {
    b->ArgNames({"samples", "timebase"})
        ->ArgsProduct({{10240, 32768}, {12, 13}})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(0.5);
}

// A second of roll logging to a sigrok session with the simulator in real
// time: the steps taken against the steps due (one every fiftieth of a
// division), and how many came more than a step late.
void rollAt(benchmark::State &state) {
    sdk::Settings settings;
    settings.timeBase = sdk::TimeBase::fromIndex(static_cast<uint16_t>(state.range(1)));
    settings.recordLength =
        state.range(0) == 32768 ? sdk::RecordLength::Record32K : sdk::RecordLength::Record10K;
    sdk::Instrument &scope = instrument();
    sdk::Simulator::find()->configure("realtime");
    scope.apply(settings);
    const record::RecordingInfo info = recorder::recordingInfo(settings, {}, true, 0);
    std::string error;
    auto writer = record::openRecording("recorder_bench_roll.sr", record::Format::SigrokSession,
                                        info, {true}, error);
    recorder::Run run;
    run.duration = 1.0;
    recorder::Outcome out;
    for (auto _ : state)
        out = recorder::recordRoll(scope, *writer, run);
    writer->finish();
    sdk::Simulator::find()->configure("instant");
    const double due = out.seconds / info.sampleInterval;
    state.counters["steps_per_s"] = static_cast<double>(writer->samples()) / out.seconds;
    state.counters["due_per_s"] = due / out.seconds;
    state.counters["kept_pace_pct"] = 100.0 * static_cast<double>(writer->samples()) / due;
    state.counters["late_steps"] = static_cast<double>(out.lateSteps);
    std::error_code ec;
    std::filesystem::remove("recorder_bench_roll.sr", ec);
}

} // namespace

BENCHMARK(rollAt)
    ->ArgNames({"samples", "timebase"})
    ->ArgsProduct({{10240, 32768}, {17, 18, 19, 20, 21, 22}})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

BENCHMARK_CAPTURE(recordTo, capture_only, std::nullopt)->Apply(cases);
BENCHMARK_CAPTURE(recordTo, sr, record::Format::SigrokSession)->Apply(cases);
BENCHMARK_CAPTURE(recordTo, wav, record::Format::Wav)->Apply(cases);
BENCHMARK_CAPTURE(recordTo, hdf5, record::Format::Hdf5)->Apply(cases);
BENCHMARK_CAPTURE(recordTo, csv, record::Format::Csv)->Apply(cases);
BENCHMARK_CAPTURE(recordTo, npz, record::Format::NumPy)->Apply(cases);

BENCHMARK_MAIN();
