#!/usr/bin/env bash
# The release build (no sanitizers) and every test against it: the build that
# ships and that the demo and valgrind use. valgrind.sh runs later on the same
# build tree (build/release), so it builds nothing again.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --workflow --preset release
