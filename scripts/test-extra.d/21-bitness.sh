#!/usr/bin/env bash
# The same programs of the 32-bit and the 64-bit Windows build on the same
# simulated signals: the demo's pictures and printed results, and the
# examples', must match byte for byte. Each bitness runs in a Wine prefix of
# this step's own, so that the steps that use the builds' prefixes can run
# beside it. Builds the programs when a build lacks them.
#
#   SDK_WIN32_BUILD_DIR / SDK_WIN64_BUILD_DIR   build trees (default build/win32, build/win64)
# needs: 12-win32 13-win64
set -euo pipefail
cd "$(dirname "$0")/../.."
win32=${SDK_WIN32_BUILD_DIR:-build/win32}
win64=${SDK_WIN64_BUILD_DIR:-build/win64}
compare=$PWD/build/bitness

for bits in 32 64; do
    eval build=\$win$bits
    [ -x "$build/bin/scope-demo.exe" ] && [ -x "$build/bin/sdk_draw.exe" ] && continue
    [ -f "$build/CMakeCache.txt" ] || cmake --preset "win$bits" -B "$build" >/dev/null
    cmake --build "$build" --target demo sdk_capture sdk_draw simulator
done

# Runs PROGRAM ARGS... of the BITS build in FOLDER, in this step's prefix.
run() {
    local bits=$1 folder=$2
    shift 2
    (cd "$folder" && "$OLDPWD/cmake/wine-run.sh" "$compare/wine$bits" "$@")
}

rm -rf "$compare"
mkdir -p "$compare"
cmake/wine-run.sh "$compare/wine32" --init win32
cmake/wine-run.sh "$compare/wine64" --init win64
export DSOVESKUSB_SIM="instant seed=7"
cases=("--instant --seed 3 --size 400x300"
       "--instant --alternate --xy --timebase 400us --size 400x300"
       "--instant --roll 600 --timebase 10ms --vdiv1 1V --vdiv2 500mV --size 400x300"
       "--instant --record 32k --interpolation sinc --soft-trigger --timebase 4 --ch1 sine,2MHz,2Vpp --ch2 square,1MHz,1Vpp"
       "--instant --interpolation linear --timebase 8 --ch1 triangle,200k,1Vpp --noise 0.02")
status=0
for bits in 32 64; do
    eval build=\$win$bits
    out=$compare/win$bits
    mkdir -p "$out"
    for i in "${!cases[@]}"; do
        # shellcheck disable=SC2086
        run $bits "$out" "$PWD/$build/bin/scope-demo.exe" ${cases[$i]} --output demo$i.bmp \
            | tr -d '\r' | sed 's/[A-Z]:\\[^ ]*\\//' >"$out/demo$i.txt"
    done
    run $bits "$out" "$PWD/$build/bin/sdk_capture.exe" | tr -d '\r' >"$out/capture.txt"
    run $bits "$out" "$PWD/$build/bin/sdk_draw.exe" draw.bmp | tr -d '\r' >"$out/draw.txt"
done
cmake/wine-run.sh "$compare/wine32" --stop
cmake/wine-run.sh "$compare/wine64" --stop
for file in "$compare"/win32/*; do
    name=$(basename "$file")
    if cmp -s "$file" "$compare/win64/$name"; then
        echo "same on both bitnesses: $name ($(stat -c %s "$file") bytes)"
    else
        echo "DIFFERENT between 32 and 64 bits: $name"
        diff "$file" "$compare/win64/$name" | head -20 || true
        status=1
    fi
done
exit $status
