#!/usr/bin/env bash
# Plays the game's start in a real window with real X input (xdotool), as a
# player would: taps through the logos and the storyboard, presses the
# title's start button, and starts a classic run with the key F. Each step
# waits for the picture the game saves when it shows the screen of that step
# (--screenshot-at PHASE+N:OUT/PHASE.png), so the input never runs ahead of
# the game. Then asks the window to close and waits for the game to end.
#   drive_game.sh OUT_DIR START_X START_Y GAME [GAME_ARGS...]
# START_X START_Y: the title's start button in window pixels, or - - when the
# game has no title screen. Writes OUT_DIR/stdout, stderr, rc and drive.log.
# Exits 77 without xdotool, 1 when a step did not come.
set -u
out="$1"
start_x="$2"
start_y="$3"
shift 3
if ! command -v xdotool >/dev/null 2>&1; then
  echo "drive_game: xdotool is not installed" >&2
  exit 77
fi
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
  echo "drive_game: $*" >&2
  finish
  exit 1
}
# Until FILE exists; fails when the game ends first or after SECONDS.
wait_for() {
  local file="$1" left=$(($2 * 20))
  while [ ! -e "$file" ]; do
    kill -0 "$game" 2>/dev/null || fail "the game ended before $(basename "$file")"
    left=$((left - 1))
    [ "$left" -gt 0 ] || fail "no $(basename "$file") within $2 s"
    sleep 0.05
  done
  log "seen $(basename "$file")"
}

wid=$(timeout 60 xdotool search --sync --onlyvisible --name "^Hopping Velra$" 2>/dev/null | head -n 1)
[ -n "$wid" ] || fail "the window did not appear"
log "window $wid"

# The first logo is up.
wait_for "$out/logo.png" 120

# A tap skips the logo or storyboard page on screen; tap, spaced so that
# each lands in a frame of its own, until the title (or, without one, the
# lobby) shows. The corner is clear of the title's button.
taps=0
while [ ! -e "$out/title.png" ] && [ ! -e "$out/lobby.png" ]; do
  kill -0 "$game" 2>/dev/null || fail "the game ended during the logos"
  [ "$taps" -lt 1500 ] || fail "the logos did not end after $taps taps"
  xdotool mousemove --window "$wid" 40 600 click 1
  taps=$((taps + 1))
  sleep 0.1
done
log "taps $taps"

if [ -e "$out/title.png" ]; then
  if [ "$start_x" != - ]; then
    xdotool mousemove --window "$wid" "$start_x" "$start_y" click 1
    log "start button at $start_x $start_y"
  fi
fi
wait_for "$out/lobby.png" 60

if [ -n "${HV_PLAN:-}" ]; then
  # A plan of steps in the lobby instead of the run, one a line:
  # "click X Y" (window pixels), "wait SECONDS", "shot NAME" (the window as
  # OUT_DIR/NAME), "await NAME SECONDS" (until the game has saved the picture
  # OUT_DIR/NAME, at most SECONDS, a whole number), "gone SECONDS" (until the
  # game has ended by itself; the last step).
  while read -r op a b; do
    if [ "$op" = gone ]; then
      left=$((a * 20))
      while kill -0 "$game" 2>/dev/null; do
        left=$((left - 1))
        [ "$left" -gt 0 ] || fail "the game did not end within $a s"
        sleep 0.05
      done
      log "gone"
      break
    fi
    kill -0 "$game" 2>/dev/null || fail "the game ended before step $op $a $b"
    case "$op" in
      click) xdotool mousemove --window "$wid" "$a" "$b" click 1 ;;
      wait) sleep "$a" ;;
      shot) import -window "$wid" "$out/$a" || fail "no picture $a" ;;
      await) wait_for "$out/$a" "$b" ;;
    esac
    log "$op $a $b"
  done <"$HV_PLAN"
else
  # The lobby's key for a classic run.
  xdotool windowfocus "$wid" 2>/dev/null
  xdotool mousemove --window "$wid" 480 320 key f
  log "key f"
  wait_for "$out/run.png" 120
fi

finish
log "rc $(cat "$out/rc")"
