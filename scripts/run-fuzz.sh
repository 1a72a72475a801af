#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs the record decoder fuzzer for a
# bounded time over the seed corpus. Exits non-zero when the fuzzer finds a
# crash, a leak or a round-trip mismatch (the input is kept under the build
# folder's fuzz-artifacts/).
#   FUZZ_SECONDS  run time (default 30)
#   FUZZ_JOBS     build jobs (default 8)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${FUZZ_SECONDS:-30}"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DHV_BUILD_FUZZ=ON -DHV_BUILD_TESTS=OFF \
  -DHV_BUILD_BENCH=OFF -DHV_BUILD_SDL=OFF >/dev/null
cmake --build "$build" -j"${FUZZ_JOBS:-8}" --target fuzz_record_decoder

# New inputs go to a working corpus in the build folder; the committed seeds
# are only read.
work="$build/fuzz-corpus/record"
artifacts="$build/fuzz-artifacts"
mkdir -p "$work" "$artifacts"

status=0
"$build/fuzz/fuzz_record_decoder" "$work" "$root/fuzz/corpus/record" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" || status=$?
if [ "$status" -ne 0 ]; then
  echo "fuzz_record_decoder failed (exit $status); inputs in $artifacts" >&2
  exit "$status"
fi
echo "fuzz_record_decoder: no failure in ${seconds}s"
