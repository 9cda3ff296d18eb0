#!/usr/bin/env bash
# Builds the optimised program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${BUILD_DIR:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESVANO_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target tesvano_cad
exec "$build/tesvano_cad" "$@"
