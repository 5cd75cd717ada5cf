#!/usr/bin/env bash
# The 32-bit Windows build (preset win32, mingw-w64 i686): the DLL, the
# simulated driver, the programs and the test suite under Wine in the build
# tree's own prefix; the PE checks, the zip, the MSVC-ABI client.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --workflow --preset win32
