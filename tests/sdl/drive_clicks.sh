#!/usr/bin/env bash
# Plays the game's start in a real window as drive_game.sh does (logos,
# storyboard, the title's start button) up to the lobby, then clicks the
# given points in turn, as a player would, and saves the window after each
# click once the screen has settled. Then asks the window to close.
#   drive_clicks.sh OUT_DIR START_X START_Y STEP... -- GAME [GAME_ARGS...]
# STEP is X,Y,NAME: a click at window pixel X,Y, then OUT_DIR/NAME.png.
# The game must save OUT_DIR/title.png and OUT_DIR/lobby.png when it shows
# them (--screenshot-at title+N:... lobby+N:...). Writes OUT_DIR/stdout, stderr, rc and
# drive.log. Exits 77 without xdotool or import, 1 when a step did not come.
set -u
out="$1" start_x="$2" start_y="$3"
shift 3
steps=()
while [ "$#" -gt 0 ] && [ "$1" != -- ]; do steps+=("$1"); shift; done
shift
for tool in xdotool import; do
  command -v "$tool" >/dev/null 2>&1 || { echo "drive_clicks: $tool is not installed" >&2; exit 77; }
done
log() { echo "$*" >>"$out/drive.log"; }

"$@" >"$out/stdout" 2>"$out/stderr" &
game=$!
finish() {
  kill -TERM "$game" 2>/dev/null
  wait "$game"
  echo "$?" >"$out/rc"
}
fail() {
  log "failed: $*"
  echo "drive_clicks: $*" >&2
  finish
  exit 1
}

wid=$(timeout 60 xdotool search --sync --onlyvisible --name "^Hopping Velra$" 2>/dev/null | head -n 1)
[ -n "$wid" ] || fail "the window did not appear"
sleep 1
# Taps in a corner clear of the title's button skip the logos and the
# storyboard until the title (OUT_DIR/title.png) or the lobby shows.
taps=0
while [ ! -e "$out/title.png" ] && [ ! -e "$out/lobby.png" ]; do
  kill -0 "$game" 2>/dev/null || fail "the game ended during the logos"
  [ "$taps" -lt 1500 ] || fail "the logos did not end after $taps taps"
  xdotool mousemove --window "$wid" 40 600 click 1
  taps=$((taps + 1))
  sleep 0.1
done
if [ -e "$out/title.png" ] && [ "$start_x" != - ]; then
  xdotool mousemove --window "$wid" "$start_x" "$start_y" click 1
fi
left=1200
while [ ! -e "$out/lobby.png" ]; do
  kill -0 "$game" 2>/dev/null || fail "the game ended before the lobby"
  left=$((left - 1))
  [ "$left" -gt 0 ] || fail "no lobby"
  sleep 0.05
done
log "lobby after $taps taps"
# The main menu's slide-in.
sleep 2
for step in "${steps[@]}"; do
  IFS=, read -r x y name <<<"$step"
  kill -0 "$game" 2>/dev/null || fail "the game ended before $name"
  xdotool mousemove --window "$wid" "$x" "$y" click 1
  # A screen's slide-in and the heroine's change animation settle.
  sleep 2.5
  import -window "$wid" "$out/$name.png" 2>>"$out/drive.log" || fail "no picture $name"
  log "clicked $x $y: $name"
done
finish
log "rc $(cat "$out/rc")"
