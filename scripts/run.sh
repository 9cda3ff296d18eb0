#!/usr/bin/env bash
# Builds the optimised program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
source scripts/program.sh
build=${BUILD_DIR:-build/release}
build_program "$build"
start_program "$build" "$@"
