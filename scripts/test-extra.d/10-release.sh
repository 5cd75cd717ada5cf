#!/usr/bin/env bash
# The release build (preset release, no sanitizers): the build that ships and
# that the demo uses, and every test against it, its test programs under
# valgrind's memcheck (scripts/memcheck-tests.py: any error or byte lost
# fails), the other tests as usual.
#
#   SDK_RELEASE_BUILD_DIR  build tree (default build/release)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${SDK_RELEASE_BUILD_DIR:-build/release}
cmake --preset release -B "$build"
cmake --build "$build"
# The test preset's selection: the checks that do not depend on the build run
# in the native preset only.
python3 scripts/memcheck-tests.py "$build" -LE native_only
