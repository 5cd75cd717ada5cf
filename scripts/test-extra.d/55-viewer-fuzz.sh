#!/usr/bin/env bash
# Fuzzing of the live viewer's command parser and request handling: builds
# fuzz_viewer_requests in the fuzz preset (clang, ASan, UBSan) and runs it for
# a bounded time on its seeds (fuzz/corpus/fuzz_viewer_requests/); new inputs go to a working
# corpus in the build tree, a finding to artifacts/fuzz_viewer_requests-*.
#
#   SDK_FUZZ_SECONDS    run time (default 30)
#   SDK_FUZZ_BUILD_DIR  build tree (default build/fuzz)
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${SDK_FUZZ_SECONDS:-30}
build=${SDK_FUZZ_BUILD_DIR:-build/fuzz}
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
target=fuzz_viewer_requests

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --target "$target" -j "$jobs"
work=$build/corpus/$target
mkdir -p "$work" "$build/artifacts" "$build/logs"
log=$build/logs/$target.log
if timeout $((seconds * 4 + 120)) "$build/fuzz/$target" -max_total_time="$seconds" -timeout=20 \
    -max_len=4096 -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
    "$work" fuzz/corpus/fuzz_viewer_requests >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "$target: ${runs:-?} executions in ${seconds} s, no finding"
else
    grep -v '^#' "$log" | tail -40
    echo "$target: FINDING (log $log, input in $build/artifacts/)"
    exit 1
fi
