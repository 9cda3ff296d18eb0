#!/usr/bin/env bash
# The sanitizer build of test.sh compiles the test and fuzz programs with
# precompiled system headers, which every one of their sources sees: a source
# that uses one without including it compiles there and fails in the default
# build. This finds such sources in a minute, before that build starts.
# (The libraries are compiled file by file there, as by default.)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${INCLUDE_CHECK_DIR:-build/include-check}
jobs=${INCLUDE_CHECK_JOBS:-$(nproc)}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=g++ \
      -DTESVANO_TESTS=ON -DTESVANO_BENCH=OFF -DTESVANO_FUZZ=OFF -DTESVANO_UNITY=OFF -DTESVANO_PCH=OFF >/dev/null
python3 scripts/include_check.py "$build/compile_commands.json" "$PWD" "$jobs"
