#!/usr/bin/env bash
# Builds the benchmarks, runs them and prints their table (markdown).
#   scripts/bench.sh           native: the bench preset (Google Benchmark, build/bench):
#                              the library's paths, then the simulated instrument's read
#   scripts/bench.sh --win32   the 32-bit Windows build under Wine, timed by the
#                              std::chrono harness (build/bench-win32)
# Arguments after -- go to the benchmark executable (e.g. --benchmark_filter=sinc).
# The run's JSON is kept beside the executable (bench-results.json); JOBS sets
# the build's parallelism (default 8).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${JOBS:-8}
target=native
if [ "${1:-}" = "--win32" ]; then
    target=win32
    shift
fi
[ "${1:-}" = "--" ] && shift

machine() {
    local model cores
    model=$(lscpu | sed -n 's/^Model name: *//p' | head -1)
    cores=$(nproc)
    echo "Machine: ${model:-unknown CPU}, ${cores} cores; compiler: $1"
}

if [ "$target" = native ]; then
    build=build/bench
    cmake --preset bench >/dev/null
    cmake --build --preset bench -j "$jobs" >/dev/null
    results=$build/bench-results.json
    "$build/tests/sdk_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_min_time=0.1 --benchmark_out="$results" --benchmark_out_format=json \
        "$@" >&2
    simResults=$build/sim-results.json
    "$build/tests/sim_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_min_time=0.1 --benchmark_out="$simResults" --benchmark_out_format=json \
        "$@" >&2
    results="$results $simResults"
    compiler=$(c++ --version | head -1)
    title="$(machine "$compiler"), native x86-64 build, Google Benchmark, median of 5"
else
    build=build/bench-win32
    cmake --preset win32 -B "$build" -DSDK_BUILD_BENCH=ON -DSDK_BUILD_TESTS=OFF >/dev/null
    cmake --build "$build" -j "$jobs" --target sdk_bench_chrono >/dev/null
    prefix=$root/$build/wineprefix
    cmake/wine-run.sh "$prefix" --init
    results=$build/bench-results.json
    cmake/wine-run.sh "$prefix" "$build/tests/sdk_bench_chrono.exe" "$@" | tr -d '\r' >"$results"
    cmake/wine-run.sh "$prefix" --stop
    compiler=$(i686-w64-mingw32-g++-posix --version | head -1)
    title="$(machine "$compiler"), 32-bit Windows build under $(wine --version), std::chrono harness, median of 7"
fi
# shellcheck disable=SC2086 # the list of result files
python3 bench/report.py $results --title "$title"
