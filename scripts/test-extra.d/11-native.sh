#!/usr/bin/env bash
# The native build (preset native): the library, the simulated instrument,
# the programs and every test, the tests with ASan and UBSan; also the checks
# of the installed package, the Python package and the reference docs, which
# run in this preset only.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --workflow --preset native
