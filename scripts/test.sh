#!/usr/bin/env bash
# The test command: every check of the tree, as the steps in
# scripts/test-extra.d/ run them (on a fresh Debian machine it first installs
# what is missing; needs root or sudo).
#
#   scripts/test.sh [STEP...]     every step, or those named (e.g. 11-native)
#
# A step is a script NN-name.sh; a line "# needs: STEP..." in it names the
# steps whose results it uses, a line "# alone" says that it runs with no
# other step beside it (checks that keep pace in real time). Steps run side by
# side, SDK_TEST_SLOTS at a time (default: a third of the cores, at least 2),
# each as soon as the steps it needs have passed, in the order of their
# numbers (a step that runs alone waits for those running, and none starts
# beside it); each build takes
# CMAKE_BUILD_PARALLEL_LEVEL jobs (default: its share of the cores). A step's
# output goes to build/test-logs/<step>.log (its end is shown when it fails).
# Prints each step's wall time as it ends and a table of them at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cores=$(nproc)
slots=${SDK_TEST_SLOTS:-$((cores / 3 > 2 ? cores / 3 : 2))}
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(((cores + slots - 1) / slots + 1))}
logs=build/test-logs
mkdir -p "$logs"

steps=()
for script in scripts/test-extra.d/[0-9]*.sh; do
    step=$(basename "$script" .sh)
    if [ $# -gt 0 ]; then
        wanted=0
        for name in "$@"; do [ "$step" = "$name" ] && wanted=1; done
        [ $wanted -eq 1 ] || continue
    fi
    steps+=("$step")
done
[ ${#steps[@]} -gt 0 ] || { echo "no such step: $*" >&2; exit 2; }

declare -A state started ended needs alone pid_step
for step in "${steps[@]}"; do
    state[$step]=waiting
    needs[$step]=$(sed -n 's/^# needs: *//p' "scripts/test-extra.d/$step.sh")
    alone[$step]=0
    if grep -q '^# alone$' "scripts/test-extra.d/$step.sh"; then alone[$step]=1; fi
done

begin=$SECONDS
clock() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }
say() { echo "[$(clock $((SECONDS - begin)))] $*"; }

# ready STEP: 0 when every step it needs (among those run) has passed; 2 when
# one of them failed or was not run.
ready() {
    local need
    for need in ${needs[$1]}; do
        case "${state[$need]:-absent}" in
        absent | passed) ;;
        failed | skipped) return 2 ;;
        *) return 1 ;;
        esac
    done
    return 0
}

running=0
running_alone=0
remaining=${#steps[@]}
echo "test steps: ${steps[*]}; $slots at a time, $CMAKE_BUILD_PARALLEL_LEVEL build jobs each, $cores cores"
while [ "$remaining" -gt 0 ]; do
    for step in "${steps[@]}"; do
        [ "${state[$step]}" = waiting ] || continue
        [ "$running" -lt "$slots" ] && [ "$running_alone" -eq 0 ] || break
        verdict=0
        ready "$step" || verdict=$?
        # Ready to run alone: the steps after it wait with it until it has run.
        [ $verdict -eq 0 ] && [ "${alone[$step]}" -eq 1 ] && [ "$running" -gt 0 ] && break
        if [ $verdict -eq 2 ]; then
            state[$step]=skipped
            remaining=$((remaining - 1))
            say "$step: not run, a step it needs did not pass"
        elif [ $verdict -eq 0 ]; then
            state[$step]=running
            started[$step]=$SECONDS
            bash "scripts/test-extra.d/$step.sh" >"$logs/$step.log" 2>&1 &
            pid_step[$!]=$step
            running=$((running + 1))
            running_alone=${alone[$step]}
            say "$step: started"
        fi
    done
    if [ "$running" -eq 0 ]; then
        [ "$remaining" -eq 0 ] && break
        echo "steps that wait on each other: their # needs: lines form a cycle" >&2
        exit 2
    fi
    status=0
    wait -n -p finished || status=$?
    step=${pid_step[$finished]}
    ended[$step]=$SECONDS
    running=$((running - 1))
    [ "${alone[$step]}" -eq 0 ] || running_alone=0
    remaining=$((remaining - 1))
    took=$(clock $((ended[$step] - started[$step])))
    if [ $status -eq 0 ]; then
        state[$step]=passed
        say "$step: passed in $took"
    else
        state[$step]=failed
        say "$step: FAILED (exit $status) in $took; the end of $logs/$step.log:"
        tail -n 60 "$logs/$step.log"
    fi
done

{
    printf '\n%-16s %-8s %7s %8s\n' step result "wall" "started"
    for step in "${steps[@]}"; do
        case "${state[$step]}" in
        passed | failed)
            printf '%-16s %-8s %7s %8s\n' "$step" "${state[$step]}" \
                "$(clock $((ended[$step] - started[$step])))" "$(clock $((started[$step] - begin)))"
            ;;
        *) printf '%-16s %-8s %7s %8s\n' "$step" "${state[$step]}" - - ;;
        esac
    done
    printf '%-16s %-8s %7s\n' total "" "$(clock $((SECONDS - begin)))"
} | tee "$logs/summary.txt"
# The verdict outside the pipeline above, whose parts run in subshells.
for step in "${steps[@]}"; do
    [ "${state[$step]}" = passed ] || exit 1
done
