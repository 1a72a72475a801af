#!/usr/bin/env bash
# Frame times and CPU use of the game in a window: a classic run played by the
# autoplayer (no tutorial) at 960 x 640 under a private Xvfb with Mesa's
# software renderer, once with vsync off and no cap, once at a 60 fps cap.
# The report (--stats) covers the run from its first frame after loading.
#   bench/window_frame_times.sh [SECONDS]     (default 60)
# BUILD=DIR picks the build folder (default build-bench, configured
# RelWithDebInfo when missing). Prints each run's report and a summary.
# A measurement, not a test: it asserts nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
build="${BUILD:-build-bench}"
jobs="${JOBS:-8}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  gen=""
  command -v ninja >/dev/null 2>&1 && gen="-G Ninja"
  cmake -S . -B "$build" $gen -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j "$jobs" --target hopping-velra >/dev/null
game="$build/Src/hopping-velra"

work=$(mktemp -d "${TMPDIR:-/tmp}/hv-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo '{"teachingMode": false}' >"$work/record.json"

run() {
  local name="$1"
  shift
  rm -rf "$work/save"
  local rc=0
  bash tests/sdl/with_xvfb.sh "$game" --save-dir "$work/save" --record "$work/record.json" \
    --width 960 --height 640 --stats --autoplay "$seconds" "$@" >"$work/$name.out" 2>"$work/$name.err" || rc=$?
  if [ "$rc" -eq 77 ]; then
    echo "no Xvfb: install xvfb (scripts/deps.sh test)" >&2
    exit 77
  fi
  if [ "$rc" -ne 0 ] || grep -q "running headless" "$work/$name.err"; then
    echo "$name: the game did not run in a window (exit $rc):" >&2
    cat "$work/$name.err" >&2
    exit 1
  fi
  echo "== $name: $*"
  grep -E '^\{"(stats|autoplay)"' "$work/$name.out"
}

renderer="unknown"
if command -v glxinfo >/dev/null 2>&1; then
  renderer=$(bash tests/sdl/with_xvfb.sh glxinfo -B 2>/dev/null | sed -n 's/^ *OpenGL renderer string: //p' | head -n 1)
fi
echo "renderer: ${renderer:-unknown}; $(nproc) cores; load $(cut -d' ' -f1-3 /proc/loadavg)"

run uncapped --no-vsync --fps 0
run capped60 --no-vsync --fps 60

python3 - "$work" <<'EOF'
import json, sys
work = sys.argv[1]
def read(name):
    out = {}
    for line in open(f"{work}/{name}.out"):
        try:
            j = json.loads(line)
        except ValueError:
            continue
        if isinstance(j, dict):
            out.update(j)
    return out
print()
print(f"{'run':<10} {'frames':>7} {'median ms':>10} {'p99 ms':>8} {'worst ms':>9} {'>33 ms':>7} "
      f"{'cpu s/frame':>12} {'cores':>6}  run")
for name in ("uncapped", "capped60"):
    r = read(name)
    s, a = r.get("stats", {}), r.get("autoplay", {})
    fate = f"died (reason {a.get('dieReason')})" if a.get("died") else "alive"
    print(f"{name:<10} {s.get('frames', 0):>7} {s.get('frameMsMedian', 0):>10.2f} {s.get('frameMsP99', 0):>8.2f} "
          f"{s.get('frameMsMax', 0):>9.2f} {s.get('framesOver33Ms', 0):>7} {s.get('cpuSecondsPerFrame', 0):>12.4f} "
          f"{s.get('cpuCores', 0):>6.2f}  {a.get('runSeconds', 0):.1f} s, {a.get('mileage', 0):.0f} m, {fate}")
EOF
