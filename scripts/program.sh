# The program's build and start steps, shared by run.sh and the start check
# (check-start.sh), so the check runs exactly what the README's command runs.
# Sourced, not run.

# Where CMake puts the program in a build folder.
program_path() {
  echo "$1/src/tesvano_cad"
}

# Builds the optimised program in the build folder $1.
build_program() {
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESVANO_TESTS=OFF >/dev/null
  cmake --build "$1" -j "$(nproc)" --target tesvano_cad
}

# Starts the program built in $1 with the remaining arguments.
start_program() {
  local build=$1
  shift
  exec "$(program_path "$build")" "$@"
}
