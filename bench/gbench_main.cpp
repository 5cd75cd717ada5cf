// The benchmarks under Google Benchmark: every case of bench_cases, one
// benchmark each, with the work of one run as the counter "entries".
#include "bench_cases.hpp"

#include <benchmark/benchmark.h>

int main(int argc, char **argv) {
    std::vector<bench::Case> cases = bench::makeCases();
    for (bench::Case &c : bench::makeLibsamplerateCases())
        cases.push_back(std::move(c));
    for (bench::Case &c : bench::makeCppApiCases())
        cases.push_back(std::move(c));
    for (const bench::Case &c : cases) {
        benchmark::RegisterBenchmark(c.name.c_str(), [&c](benchmark::State &state) {
            for (auto _ : state)
                c.run();
            state.counters["entries"] = c.entries;
            state.SetLabel(c.label);
        });
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
