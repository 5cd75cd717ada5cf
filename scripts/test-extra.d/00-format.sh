#!/usr/bin/env bash
# Formatting: every tracked C and C++ file as .clang-format lays it out. Prints
# each difference and fails on the first file that has one; clang-format -i on
# the file mends it.
set -euo pipefail
cd "$(dirname "$0")/../.."
git ls-files -z -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' | xargs -0 clang-format --dry-run --Werror
echo "clang-format: $(git ls-files -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' | wc -l) files as .clang-format lays them out"
