#!/usr/bin/env bash
# Fuzzing: builds every libFuzzer target (fuzz preset: clang, ASan, UBSan;
# fuzz/fuzz_*.cpp) and runs them side by side under one time budget, each from
# its committed corpus, fuzz/corpus/<target>/ (the hand-made seeds in
# fuzz/seeds/ are for campaigns: scripts/fuzz-campaign.sh). New inputs go to a
# working corpus in the build tree, so the committed corpus stays as it is; an
# input that breaks an invariant is kept as artifacts/<target>-crash-*.
# Prints each target's executions; fails on any finding.
#
#   SDK_FUZZ_SECONDS    the step's budget in seconds (default 120): the targets
#                       run SDK_FUZZ_JOBS at a time, each for an equal share
#   SDK_FUZZ_JOBS       targets at once (default: the cores, at most 8)
#   SDK_FUZZ_BUILD_DIR  build tree (default build/fuzz)
set -euo pipefail
cd "$(dirname "$0")/../.."
budget=${SDK_FUZZ_SECONDS:-120}
jobs=${SDK_FUZZ_JOBS:-$(($(nproc) < 8 ? $(nproc) : 8))}
build=${SDK_FUZZ_BUILD_DIR:-build/fuzz}

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --target fuzzers

targets=()
for source in fuzz/fuzz_*.cpp; do targets+=("$(basename "$source" .cpp)"); done
rounds=$(((${#targets[@]} + jobs - 1) / jobs))
seconds=$((budget / rounds))
[ "$seconds" -ge 5 ] || seconds=5
echo "fuzzing ${#targets[@]} targets, $jobs at a time, $seconds s each"

mkdir -p "$build/artifacts" "$build/logs"
rm -f "$build"/logs/*.result
# Runs one target; its verdict goes to logs/<target>.result.
fuzz() {
    local target=$1 corpus=fuzz/corpus/$1 work=$build/corpus/$1 log=$build/logs/$1.log
    local corpora=("$work")
    mkdir -p "$work"
    if [ -d "$corpus" ]; then corpora+=("$corpus"); else echo "note: $target has no corpus"; fi
    if timeout $((seconds * 4 + 120)) "$build/fuzz/$target" -max_total_time="$seconds" \
        -timeout=20 -max_len=4096 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$target-" "${corpora[@]}" >"$log" 2>&1; then
        local runs
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "$target: ${runs:-?} executions in $seconds s, no finding" >"$build/logs/$target.result"
    else
        echo "$target: FINDING (log $log, input in $build/artifacts/)" >"$build/logs/$target.result"
        return 1
    fi
}

status=0
running=0
for target in "${targets[@]}"; do
    if [ "$running" -ge "$jobs" ]; then
        wait -n || status=1
        running=$((running - 1))
    fi
    fuzz "$target" &
    running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
    wait -n || status=1
    running=$((running - 1))
done
for target in "${targets[@]}"; do
    cat "$build/logs/$target.result"
    if grep -q FINDING "$build/logs/$target.result"; then grep -v '^#' "$build/logs/$target.log" | tail -40; fi
done
exit $status
