#!/usr/bin/env bash
# Runs the live viewer on the simulated instrument: installs what is missing
# (on Debian), builds scope-view in the release preset, starts it and prints
# the page's URL (http://127.0.0.1:8080/ by default). Ctrl-C stops it.
#   scripts/view.sh [viewer options]    e.g. scripts/view.sh --instant --port 9000
# Options go to the viewer (scope-view --help lists them). SDK_VIEW_BUILD_DIR
# builds elsewhere than build/release.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build_dir=${SDK_VIEW_BUILD_DIR:-build/release}
cmake --preset release -B "$build_dir" >/dev/null
cmake --build "$build_dir" --target viewer simulator
exec "$build_dir/bin/scope-view" "$@"
