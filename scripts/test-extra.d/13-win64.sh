#!/usr/bin/env bash
# 64-bit Windows: the win64 workflow (the 64-bit DLL, simulated driver and test
# suite under 64-bit Wine, the PE checks, the zip, the MSVC-ABI client), then
# the same programs of the 32-bit and the 64-bit build on the same simulated
# signals: pictures and printed results must match byte for byte. The win32
# build is the one scripts/test.sh made before (built here if missing).
#
#   SDK_WIN32_BUILD_DIR / SDK_WIN64_BUILD_DIR   build trees (default build/win32, build/win64)
set -euo pipefail
cd "$(dirname "$0")/../.."
win32=${SDK_WIN32_BUILD_DIR:-build/win32}
win64=${SDK_WIN64_BUILD_DIR:-build/win64}

start=$SECONDS
cmake --workflow --preset win64
echo "win64 workflow: $((SECONDS - start)) s"

if [ ! -x "$win32/bin/scope-demo.exe" ]; then
    cmake --preset win32 -B "$win32" >/dev/null
    cmake --build "$win32"
fi

# Runs PROGRAM ARGS... of a build under its own Wine prefix, in FOLDER.
run() {
    local build=$1 folder=$2
    shift 2
    (cd "$folder" && "$OLDPWD/cmake/wine-run.sh" "$OLDPWD/$build/wineprefix" "$@")
}

compare=build/bitness
rm -rf "$compare"
cmake/wine-run.sh "$PWD/$win32/wineprefix" --init win32
cmake/wine-run.sh "$PWD/$win64/wineprefix" --init win64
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
        run "$build" "$out" "$PWD/$build/bin/scope-demo.exe" ${cases[$i]} --output demo$i.bmp \
            | tr -d '\r' | sed 's/[A-Z]:\\[^ ]*\\//' >"$out/demo$i.txt"
    done
    run "$build" "$out" "$PWD/$build/bin/sdk_capture.exe" | tr -d '\r' >"$out/capture.txt"
    run "$build" "$out" "$PWD/$build/bin/sdk_draw.exe" draw.bmp | tr -d '\r' >"$out/draw.txt"
done
cmake/wine-run.sh "$PWD/$win32/wineprefix" --stop
cmake/wine-run.sh "$PWD/$win64/wineprefix" --stop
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
