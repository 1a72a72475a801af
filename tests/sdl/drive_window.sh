#!/usr/bin/env bash
# Starts the game in a real window on the current X display, drives it with
# real X input (xdotool: a click, a drag, a key), then asks the window to
# close the way a desktop does (SIGTERM becomes SDL's quit event) and waits
# for the game to end.
#   drive_window.sh OUT_DIR GAME [GAME_ARGS...]
# Writes OUT_DIR/stdout, OUT_DIR/stderr, OUT_DIR/rc. Exits 77 without xdotool.
set -u
out="$1"
shift
if ! command -v xdotool >/dev/null 2>&1; then
  echo "drive_window: xdotool is not installed" >&2
  exit 77
fi
"$@" >"$out/stdout" 2>"$out/stderr" &
game=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name "^Hopping Velra$" 2>/dev/null | head -n 1)
if [ -z "$wid" ]; then
  echo "drive_window: the window did not appear" >&2
  kill "$game" 2>/dev/null
  wait "$game"
  echo "$?" >"$out/rc"
  exit 1
fi
# Give the game its first frames: until its event loop runs, a click can be
# lost between the map and SDL's first poll.
sleep 1
xdotool mousemove --sync --window "$wid" 480 320 click 1
xdotool mousemove --window "$wid" 200 200 mousedown 1 mousemove --window "$wid" 260 240 mouseup 1
xdotool windowfocus "$wid" 2>/dev/null
xdotool key f
# A resize as a desktop makes it: the picture is laid out again.
xdotool windowsize --sync "$wid" 1024 768
# A round trip to the server: the input above has reached the game's queue.
xdotool getmouselocation >/dev/null
kill -TERM "$game"
wait "$game"
echo "$?" >"$out/rc"
