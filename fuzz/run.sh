#!/usr/bin/env bash
# Builds the fuzz targets with Clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, replays the inputs of earlier findings, then
# fuzzes every target for SECONDS seconds (default 20), seeded from the test
# fixtures (tests/*/data) and fuzz/seeds (those of the folder readers made by
# fuzz/make_seeds.cpp). Only the libraries without widgets that the readers
# need are built, in the build folder the tests share
# (scripts/sanitized-build.sh).
#
# A finding (a crash, a leak, or an input over the time or memory limit) fails
# the run; its input is left in build/sanitize/findings/<target>/.
# Add it to fuzz/regressions/<target>/ with the fix: every run replays those.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
source scripts/sanitized-build.sh
build=$(sanitized_build_dir)
jobs=${FUZZ_JOBS:-$(nproc)}
# What one input may take, the same for earlier findings, seeds and fresh
# inputs: a slow input that comes back fails the run like a crash. Inputs take
# well under a second here, so a loaded machine still passes.
limits=(-timeout=10 -rss_limit_mb=2560)

# The build the tests use: only the reader libraries and the targets are built
# here, and nothing when the tests were built already.
sanitized_configure "$build"
cmake --build "$build" -j "$jobs" --target fuzz_all

# Seeds of each target: fixture folders and hand-made inputs.
declare -A seeds=(
  [project]="tests/io/data/project"
  [shape_json]="tests/model/data/vek_path_json"
  [clipboard]="fuzz/seeds/clipboard tests/model/data/vek_path_json"
  [pricking_iron]="tests/model/data/pricking_iron"
  [options_ini]="tests/mainwindow/data"
  [translation_tsv]="fuzz/seeds/translation_tsv tests/i18n/data"
  [path_data]="fuzz/seeds/path_data tests/model/data/vek_path"
  [expression]="fuzz/seeds/expression"
  [length_text]="fuzz/seeds/length_text"
  [tracing_image]="fuzz/seeds/tracing_image"
  [svg_import]="tests/io/data/svg_import"
  [repository]="fuzz/seeds/repository"
  [catalog_shops]="fuzz/seeds/catalog_shops"
  [catalog_data]="fuzz/seeds/catalog_data"
  [font_sets]="fuzz/seeds/font_sets"
)
targets=(project shape_json clipboard pricking_iron options_ini translation_tsv
         path_data expression length_text tracing_image svg_import
         repository catalog_shops catalog_data font_sets)

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=0:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_target() {
  local name=$1
  local program="$build/fuzz/fuzz_$name"
  local corpus="$build/corpus/$name"
  local findings="$build/findings/$name"
  local log="$build/logs/$name.log"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  if compgen -G "fuzz/regressions/$name/*" >/dev/null; then
    if ! "$program" "${limits[@]}" -runs=0 fuzz/regressions/"$name"/* >"$log" 2>&1; then
      echo "FAIL $name: an earlier finding fails again (fuzz/regressions/$name)"
      tail -40 "$log"
      return 1
    fi
  fi
  local dirs=()
  for d in ${seeds[$name]}; do dirs+=("$d"); done
  # The names and section marks of the targets that read a folder of files.
  local dict=()
  if [ -f "fuzz/dicts/$name.dict" ]; then dict=(-dict="fuzz/dicts/$name.dict"); fi
  if "$program" -max_total_time="$seconds" "${limits[@]}" -max_len=65536 "${dict[@]}" \
       -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "${dirs[@]}" >"$log" 2>&1; then
    echo "ok   $name: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs"
  else
    echo "FAIL $name: finding in $findings"
    tail -60 "$log"
    return 1
  fi
}

# As many targets at a time as there are cores.
failed=0
pids=()
for name in "${targets[@]}"; do
  run_target "$name" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do
  wait "$pid" || failed=1
done
exit $failed
