// Records per second of two channels appended to each format, the file in
// the working folder (on a disk, mostly in the page cache for a run this
// short): what each writer adds to a capture. A record is the same one each
// time, its volts made once.
#include "format_writers.h"
#include "synthetic_recording.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

using record::Format;

void appendRecords(benchmark::State &state, Format format) {
    const size_t samples = static_cast<size_t>(state.range(0));
    record::synthetic::Source source(samples, false);
    const record::TriggeredRecord &one = source.record(0);
    const std::string path = std::string("record_formats_bench") + record::formatExtension(format);
    record::FormatOptions options;
    options.open.overwrite = true;
    std::string error;
    auto writer = record::openFormat(path, format, record::synthetic::info(false), options, error);
    if (!writer) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state)
        if (!writer->appendRecord(one)) {
            state.SkipWithError(writer->error().c_str());
            break;
        }
    if (!writer->finish()) state.SkipWithError(writer->error().c_str());
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(2 * samples * sizeof(double)));
    state.counters["file_MB"] = static_cast<double>(writer->bytes()) / 1e6;
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

void formats(benchmark::internal::Benchmark *b) {
    b->Arg(10240)->Arg(32768)->Unit(benchmark::kMicrosecond)->MinTime(0.3);
}

} // namespace

BENCHMARK_CAPTURE(appendRecords, sr, Format::SigrokSession)->Apply(formats);
BENCHMARK_CAPTURE(appendRecords, wav, Format::Wav)->Apply(formats);
BENCHMARK_CAPTURE(appendRecords, hdf5, Format::Hdf5)->Apply(formats);
BENCHMARK_CAPTURE(appendRecords, csv, Format::Csv)->Apply(formats);
BENCHMARK_CAPTURE(appendRecords, npz, Format::NumPy)->Apply(formats);

BENCHMARK_MAIN();
