// The benchmarks without Google Benchmark (the 32-bit Windows build, which has
// no mingw package of it): the same cases timed with std::chrono, each the
// median of several batches of at least 20 ms, printed as the JSON that
// Google Benchmark writes (the fields scripts/bench_table.py reads).
//   sdk_bench_chrono [--filter=SUBSTRING]
#include "bench_cases.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kBatchSeconds = 0.02;
constexpr int kBatches = 7;

double secondsOf(const bench::Case &c, long runs) {
    const Clock::time_point start = Clock::now();
    for (long i = 0; i < runs; ++i)
        c.run();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Nanoseconds per run: the median batch.
double measure(const bench::Case &c) {
    c.run(); // warm caches and tables
    long runs = 1;
    while (secondsOf(c, runs) < kBatchSeconds)
        runs *= 2;
    std::vector<double> perRun;
    for (int b = 0; b < kBatches; ++b)
        perRun.push_back(secondsOf(c, runs) * 1e9 / static_cast<double>(runs));
    std::sort(perRun.begin(), perRun.end());
    return perRun[kBatches / 2];
}

std::string quoted(const std::string &s) {
    std::string out = "\"";
    for (char ch : s) {
        if (ch == '"' || ch == '\\') out += '\\';
        out += ch;
    }
    return out + "\"";
}

} // namespace

int main(int argc, char **argv) {
    const char *filter = "";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--filter=", 9) == 0) filter = argv[i] + 9;
    }
    std::vector<bench::Case> cases = bench::makeCases();
    for (bench::Case &c : bench::makeCppApiCases())
        cases.push_back(std::move(c));
    std::printf("{\n  \"context\": {\"harness\": \"std::chrono\"},\n  \"benchmarks\": [\n");
    bool first = true;
    for (const bench::Case &c : cases) {
        if (c.name.find(filter) == std::string::npos) continue;
        const double ns = measure(c);
        std::printf("%s    {\"name\": %s, \"run_name\": %s, \"run_type\": \"aggregate\", "
                    "\"aggregate_name\": "
                    "\"median\", \"real_time\": %.3f, \"time_unit\": \"ns\", \"entries\": %.1f, "
                    "\"label\": %s}",
                    first ? "" : ",\n", quoted(c.name + "_median").c_str(), quoted(c.name).c_str(),
                    ns, c.entries, quoted(c.label).c_str());
        std::fflush(stdout);
        first = false;
    }
    std::printf("\n  ]\n}\n");
    return 0;
}
