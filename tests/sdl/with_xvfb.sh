#!/usr/bin/env bash
# Runs a command against a private virtual X display (Xvfb with Mesa's
# software OpenGL), so window tests never touch the desktop of whoever runs
# them and can run side by side.
#   with_xvfb.sh COMMAND [ARGS...]
# Exits 77 when Xvfb is not installed. The command's exit code otherwise.
set -u
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "with_xvfb: Xvfb is not installed" >&2
  exit 77
fi
dir=$(mktemp -d "${TMPDIR:-/tmp}/hv-xvfb.XXXXXX")
cleanup() {
  if [ -n "${xpid:-}" ]; then kill "$xpid" 2>/dev/null; wait "$xpid" 2>/dev/null; fi
  rm -rf "$dir"
}
trap cleanup EXIT
# Xvfb picks a free display number and writes it to fd 3 once it is ready.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$dir/log" 2>&1 3>"$dir/display" &
xpid=$!
for _ in $(seq 1 100); do
  [ -s "$dir/display" ] && break
  if ! kill -0 "$xpid" 2>/dev/null; then
    echo "with_xvfb: Xvfb did not start:" >&2
    cat "$dir/log" >&2
    exit 77
  fi
  sleep 0.1
done
if [ ! -s "$dir/display" ]; then
  echo "with_xvfb: Xvfb gave no display number" >&2
  exit 77
fi
export DISPLAY=":$(tr -d '[:space:]' <"$dir/display")"
unset WAYLAND_DISPLAY
# Software rendering, and no sound device needed.
export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
"$@"
