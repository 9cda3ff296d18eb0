# The one sanitizer build that the tests (test.sh) and the fuzz targets
# (fuzz/run.sh) share, so each library is compiled once for both; the
# benchmarks are compiled in it too (not run), so that none is left behind
# when an interface changes. Clang, for
# libFuzzer; AddressSanitizer and UndefinedBehaviorSanitizer; libraries
# compiled file by file as in the default build (a batch would hide a header
# that one of its files uses without including it), the test and fuzz
# programs with precompiled system headers (include-check.sh finds what those
# hide); line tables only; linked by lld.
# Sourced, not run.

sanitized_build_dir() {
  echo "${BUILD_DIR:-build/sanitize}"
}

# Installs what the build needs and configures the build folder $1.
sanitized_configure() {
  bash scripts/install-deps.sh clang libclang-rt-14-dev lld
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
        -DTESVANO_SANITIZE=ON -DTESVANO_TESTS=ON -DTESVANO_FUZZ=ON -DTESVANO_BENCH=ON -DTESVANO_UNITY=OFF -DTESVANO_PCH=ON \
        -DCMAKE_CXX_FLAGS="-O1" -DCMAKE_CXX_FLAGS_DEBUG="-g1" \
        -DCMAKE_EXE_LINKER_FLAGS="-fuse-ld=lld" >/dev/null
}
