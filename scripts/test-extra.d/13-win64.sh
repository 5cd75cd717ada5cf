#!/usr/bin/env bash
# The 64-bit Windows build (preset win64, mingw-w64 x86_64): the same as the
# win32 step for 64-bit processes, under 64-bit Wine.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --workflow --preset win64
