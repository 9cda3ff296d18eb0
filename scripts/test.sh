#!/usr/bin/env bash
# Builds every test under AddressSanitizer and UndefinedBehaviorSanitizer and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# First, in a minute: the sources that the build compiles with precompiled
# headers include what they use of them.
bash scripts/include-check.sh
source scripts/sanitized-build.sh
build=$(sanitized_build_dir)
jobs=$(nproc)
sanitized_configure "$build"
cmake --build "$build" -j "$jobs"
export QT_QPA_PLATFORM=offscreen
# Allocations that system libraries keep until exit are not our leaks.
export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Each test is a process of its own that spends much of its time starting,
# exiting and waiting for files and timers: twice as many as there are cores
# keep the cores busy.
ctest --test-dir "$build" -j "$((2 * jobs))" --output-on-failure --timeout 600
