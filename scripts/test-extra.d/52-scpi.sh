#!/usr/bin/env bash
# The SCPI server with the clients people use, beyond what ctest runs
# natively: PyVISA (pure-Python backend) and lxi against scpi_test_host.exe
# and scope-view.exe --scpi under Wine (with the PyVISA example of
# docs/scpi.md), and headless Chromium (Debian's chromium through
# puppeteer-core, which downloads no browser) sending a page's cross-protocol
# request to the native host and to the Wine one (the viewer's own are in
# 20-viewer.sh). Servers on 127.0.0.1, ports the system chooses. About 40 s.
# It runs in a Wine prefix of its own, beside the steps that use the win32
# build's, and builds the programs only when a build lacks them.
# needs: 11-native 12-win32
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
tests=apps/scpi/tests
export PUPPETEER_SKIP_DOWNLOAD=1
(cd "$tests/browser" && npm ci --no-audit --no-fund --loglevel=error)

for preset in native win32; do
    ls "build/$preset"/bin/scpi_test_host* "build/$preset"/bin/scope-view* >/dev/null 2>&1 &&
        continue
    [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
    cmake --build "build/$preset" --target scpi_test_host viewer SDKVESKDLL_units -j "$jobs" >/dev/null
done
prefix=$PWD/build/scpi/wineprefix
host=$PWD/build/win32/bin/scpi_test_host.exe
kit=$PWD/build/native/lib/libSDKVESKDLL_units.so

node "$tests/browser/cross_protocol.mjs" "$PWD/build/native/bin/scpi_test_host"
cmake/wine-run.sh "$prefix" --init win32
status=0
/usr/bin/python3 "$tests/clients_test.py" --kit "$kit" -- cmake/wine-run.sh "$prefix" "$host" ||
    status=$?
node "$tests/browser/cross_protocol.mjs" --wine "$prefix" "$host" || status=$?
signals=(--instant --seed 1 --ch1 sine,1k,2Vpp --ch2 square,2.5k,1Vpp)
/usr/bin/python3 "$tests/clients_test.py" --kit "$kit" --viewer --wine --doc docs/scpi.md -- \
    cmake/wine-run.sh "$prefix" "$PWD/build/win32/bin/scope-view.exe" --port 0 --scpi 0 \
    "${signals[@]}" || status=$?
cmake/wine-run.sh "$prefix" --stop
exit $status
