#!/usr/bin/env bash
# A fuzz campaign: runs each libFuzzer target (fuzz preset) with parallel
# workers from its committed corpus, then merges what the workers found back
# into fuzz/corpus/<target>/ as the smallest set of inputs that keeps every
# feature (-merge=1 into an empty directory). Prints one line per target:
# executions, executions per second, edge coverage, corpus size before and
# after, findings.
#
#   scripts/fuzz-campaign.sh [target...]     (default: every fuzz/fuzz_*.cpp)
#
#   SDK_FUZZ_RUNS       executions per target to stop at (default 10000000)
#   SDK_FUZZ_SECONDS    time limit per target (default 3600)
#   SDK_FUZZ_WORKERS    parallel workers (default: the cores, at most 8)
#   SDK_FUZZ_BUILD_DIR  build tree (default build/fuzz)
#   SDK_FUZZ_NO_MERGE   set to leave fuzz/corpus/ as it is
#   SDK_FUZZ_SEEDS      a folder of <target>/ seed folders to start from
#                       instead of fuzz/corpus/, e.g. fuzz/seeds (the merge
#                       still keeps all of fuzz/corpus/)
#
# The grown corpus's inputs are long (dozens of exports each) and libFuzzer
# mutates at that length from the start; from the small seeds its length
# control starts short (in one-minute runs, 15-20 % more executions), and the
# merge loses nothing of the corpus already found.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${SDK_FUZZ_RUNS:-10000000}
seconds=${SDK_FUZZ_SECONDS:-3600}
workers=${SDK_FUZZ_WORKERS:-$(($(nproc) < 8 ? $(nproc) : 8))}
build=${SDK_FUZZ_BUILD_DIR:-build/fuzz}

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --target fuzzers -j "$workers"

if [ $# -gt 0 ]; then
    targets=("$@")
else
    targets=()
    for source in fuzz/fuzz_*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

files() { find "$1" -type f | wc -l; }
bytes() { du -sb "$1" | cut -f1; }

campaign=$build/campaign
mkdir -p "$campaign/artifacts" "$campaign/logs"
status=0
for target in "${targets[@]}"; do
    binary=$build/fuzz/$target
    corpus=fuzz/corpus/$target
    seeds=${SDK_FUZZ_SEEDS:-fuzz/corpus}/$target
    work=$campaign/corpus/$target
    log=$campaign/logs/$target.log
    mkdir -p "$work" "$seeds" "$corpus"
    before="$(files "$corpus") files, $(bytes "$corpus") bytes"
    start=$(date +%s)
    # Fork mode: the workers' new inputs land in $work; a crash stops the run.
    nice -n 10 "$binary" -fork="$workers" -runs="$runs" -max_total_time="$seconds" \
        -timeout=20 -max_len=4096 -artifact_prefix="$campaign/artifacts/$target-" \
        "$work" "$seeds" >"$log" 2>&1 || true
    elapsed=$(($(date +%s) - start))
    # The last progress line of fork mode: "#<runs>: cov: <edges> ft: ... exec/s: ..."
    last=$(grep -E '^#[0-9]+: cov:' "$log" | tail -1 || true)
    executed=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$last")
    findings=$(find "$campaign/artifacts" -name "$target-*" -type f | wc -l)
    [ "$findings" -eq 0 ] || status=1

    after=$before
    if [ -z "${SDK_FUZZ_NO_MERGE:-}" ]; then
        merged=$campaign/merged/$target
        rm -rf "$merged"
        mkdir -p "$merged"
        nice -n 10 "$binary" -merge=1 -timeout=20 -max_len=4096 "$merged" "$corpus" "$seeds" \
            "$work" >"$campaign/logs/$target-merge.log" 2>&1
        rm -rf "$corpus"
        mv "$merged" "$corpus"
        after="$(files "$corpus") files, $(bytes "$corpus") bytes"
    fi
    # Edge coverage of the corpus, as one process counts it (fork mode's own
    # figure counts differently).
    edges=$("$binary" -runs=0 -timeout=20 -max_len=4096 "$corpus" "$work" 2>&1 |
        sed -nE 's/.*INITED cov: ([0-9]+) ft: ([0-9]+).*/\1 edges, \2 features/p' | tail -1)
    echo "$target: ${executed:-?} executions in ${elapsed} s" \
        "($((${executed:-0} / (elapsed > 0 ? elapsed : 1))) exec/s with $workers workers)," \
        "coverage ${edges:-?}, corpus $before -> $after, findings $findings"
done
exit $status
