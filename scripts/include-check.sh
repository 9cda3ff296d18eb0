#!/usr/bin/env bash
# Compiles every source file of the program, its tests, benchmarks and fuzz
# targets on its own with GCC, for syntax only: no batches of sources and no
# precompiled headers. The sanitizer build of test.sh has both, and either can
# hide a header that a file uses without including it; here such a file fails,
# as it would in the default build.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${INCLUDE_CHECK_DIR:-build/include-check}
jobs=${INCLUDE_CHECK_JOBS:-$(nproc)}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=g++ \
      -DCMAKE_CXX_FLAGS_DEBUG="" -DTESVANO_TESTS=ON -DTESVANO_BENCH=ON -DTESVANO_FUZZ=OFF \
      -DTESVANO_UNITY=OFF -DTESVANO_PCH=OFF >/dev/null
python3 scripts/include_check.py "$build/compile_commands.json" "$PWD" "$jobs"
