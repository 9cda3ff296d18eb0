#!/usr/bin/env bash
# Starts the program of the build folder $1 the way run.sh does, offscreen,
# with a fresh home and data folder, asks it to quit with SIGTERM once it is
# up, and fails unless it closes normally: exit code 0 and the options file
# written at shut-down.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/program.sh
build=$(cd "$1" && pwd)
program=$(program_path "$build")
[ -x "$program" ] || { echo "no program at $program"; exit 1; }

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home TESVANO_DATA_DIR=$home/data QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=$home/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# No network: the update check stays off.
export TESVANO_SERVER_URL=

( start_program "$build" ) &
pid=$!
# Up once start-up has made the data folder; then give it time to show.
for _ in $(seq 600); do
  [ -d "$TESVANO_DATA_DIR/catalogs" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
sleep 2
kill -TERM "$pid"
for _ in $(seq 600); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the program did not close within 60 s of SIGTERM"
  kill -KILL "$pid"
  exit 1
fi
wait "$pid"
status=$?
[ "$status" -eq 0 ] || { echo "the program exited with $status"; exit 1; }
[ -f "$TESVANO_DATA_DIR/vek_options.ini" ] || { echo "no options file: the shut-down did not run"; exit 1; }
echo "started and closed normally"
