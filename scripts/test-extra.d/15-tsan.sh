#!/usr/bin/env bash
# ThreadSanitizer: the tsan preset builds the library's test build, the test
# driver and the tests with -fsanitize=thread and runs the boundary tests,
# among them the exports on several threads at once (the single-threaded soak
# and the internal tests, which start no threads, are left to the other
# builds); any race report fails the run.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --workflow --preset tsan
