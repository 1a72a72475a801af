#!/usr/bin/env bash
# Builds the game with sanitizers and runs every test, then the fuzzer for a
# bounded time. Called by `make test` after the packages are installed.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS="${JOBS:-$(nproc)}"
BUILD="${TEST_BUILD:-build-test}"
GEN=""
command -v ninja >/dev/null 2>&1 && GEN="-G Ninja"

cmake -S . -B "$BUILD" $GEN -DCMAKE_BUILD_TYPE=Debug -DHV_SANITIZE=ON
cmake --build "$BUILD" -j "$JOBS"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
if [ -x scripts/run-fuzz.sh ]; then
  FUZZ_SECONDS="${FUZZ_SECONDS:-30}" scripts/run-fuzz.sh
fi

# Last, so that its summary closes the output. The window tests drive a real
# window with real input and wait on its frames: they run two at a time after
# the rest, so a loaded machine does not starve their frames.
WINDOW_TESTS='^(Window|Renderer|MeshCulling)'
ctest --test-dir "$BUILD" -j "$JOBS" --output-on-failure --timeout 300 -E "$WINDOW_TESTS"
ctest --test-dir "$BUILD" -j 2 --output-on-failure --timeout 300 -R "$WINDOW_TESTS"
