#!/usr/bin/env bash
# Builds and runs every test: natively (tests with ASan and UBSan) and as the
# 32-bit Windows DLL under Wine. On a fresh Debian machine it first installs
# what is missing (needs root or sudo).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --workflow --preset native
cmake --workflow --preset win32
for extra in scripts/test-extra.d/*.sh; do
    [ -e "$extra" ] || continue
    echo "== $extra"
    bash "$extra"
done
