#!/usr/bin/env bash
# The live viewer end to end: Debian's Chromium (through puppeteer-core from
# npm, which downloads no browser) drives the page of scope-view natively and
# of scope-view.exe under Wine; then bad requests and a bounded load (32
# streams, 300 commands, 5 s) on each. Servers listen on 127.0.0.1 with a port
# the system chooses. About a minute.
#
#   SDK_VIEWER_SCREENSHOT  where the native run saves its screenshot
#                          (default build/native/viewer.png)
# needs: 11-native 12-win32
# alone
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
tests=apps/viewer/tests/browser
export PUPPETEER_SKIP_DOWNLOAD=1
(cd "$tests" && npm ci --no-audit --no-fund --loglevel=error)

# The builds of the two workflows, or what is missing of them.
for preset in native win32; do
    [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
    cmake --build "build/$preset" --target viewer -j "$jobs" >/dev/null
done
cmake --build build/win32 --target simulator -j "$jobs" >/dev/null
screenshot=$(realpath -m "${SDK_VIEWER_SCREENSHOT:-build/native/viewer.png}")
prefix=$PWD/build/win32/wineprefix

node "$tests/run.mjs" --program "$PWD/build/native/bin/scope-view" --screenshot "$screenshot"
echo "screenshot: $screenshot"
cmake/wine-run.sh "$prefix" --init
status=0
node "$tests/run.mjs" --program "$PWD/build/win32/bin/scope-view.exe" --wine "$prefix" || status=$?
cmake/wine-run.sh "$prefix" --stop
exit $status
