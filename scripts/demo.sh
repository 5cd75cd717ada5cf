#!/usr/bin/env bash
# Runs the demo on the simulated instrument: installs what is missing (on
# Debian), builds the release preset (all of it, so that `cmake --install
# build/release` can follow), runs autoset and one capture of two simulated
# signals, and prints where the picture is.
#   scripts/demo.sh [demo options]      e.g. scripts/demo.sh --ch1 triangle,5k,1Vpp
# Options go to the demo (scope-demo --help lists them). SDK_DEMO_BUILD_DIR
# builds elsewhere than build/release.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build_dir=${SDK_DEMO_BUILD_DIR:-build/release}
cmake --preset release -B "$build_dir" >/dev/null
cmake --build "$build_dir"
picture="$build_dir/scope.png"
# The demo takes the last --output it is given: report that one.
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
    case "${args[i]}" in
    --output) picture=${args[i + 1]:-$picture} ;;
    --help | -h) exec "$build_dir/bin/scope-demo" --help ;;
    esac
done
"$build_dir/bin/scope-demo" --output "$build_dir/scope.png" "$@"
echo "The screen of the simulated oscilloscope: $(cd "$(dirname "$picture")" && pwd)/$(basename "$picture")"
