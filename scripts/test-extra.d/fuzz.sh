#!/usr/bin/env bash
# Fuzzing: builds the libFuzzer targets (fuzz preset: clang, ASan, UBSan) and
# runs each for a bounded time on its seed corpus, fuzz/corpus/<target>/.
# New inputs go to a working corpus in the build tree, so the committed seeds
# stay as they are; an input that breaks an invariant is kept there as
# artifacts/<target>-crash-*. Prints the executions of every target.
#
#   SDK_FUZZ_SECONDS    time per target (default 30)
#   SDK_FUZZ_BUILD_DIR  build tree (default build/fuzz)
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${SDK_FUZZ_SECONDS:-30}
build=${SDK_FUZZ_BUILD_DIR:-build/fuzz}
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --target fuzzers -j "$jobs"

mkdir -p "$build/artifacts" "$build/logs"
status=0
summary=()
for source in fuzz/fuzz_*.cpp; do
    target=$(basename "$source" .cpp)
    seeds=fuzz/corpus/$target
    work=$build/corpus/$target
    log=$build/logs/$target.log
    mkdir -p "$work"
    corpora=("$work")
    if [ -d "$seeds" ]; then corpora+=("$seeds"); else echo "note: $target has no seed corpus"; fi
    if timeout $((seconds * 4 + 120)) "$build/fuzz/$target" -max_total_time="$seconds" \
        -timeout=20 -max_len=4096 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$target-" "${corpora[@]}" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        summary+=("$target: ${runs:-?} executions in ${seconds} s, no finding")
    else
        status=1
        summary+=("$target: FINDING (log $log, input in $build/artifacts/)")
        grep -v '^#' "$log" | tail -40
    fi
done
printf '%s\n' "${summary[@]}"
exit $status
