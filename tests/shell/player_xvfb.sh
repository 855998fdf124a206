#!/usr/bin/env bash
# The player in a real X server: the dialog, "Windowed", "Start", frames in the show
# window, a key to quit; the same full screen with the dialog's defaults; "Die :("
# before anything is drawn; the end of the show by time on the fast clock of the
# tests' own build (FAST_PLAYER), while the shipped player takes no clock from the
# environment. Exit 77 (skipped) when there is no Xvfb.
set -u
player=${1:?usage: player_xvfb.sh PLAYER FAST_PLAYER}
fast_player=${2:?usage: player_xvfb.sh PLAYER FAST_PLAYER}
. "$(dirname "$0")/xvfb_session.sh" 640x480x24 Xvfb xdotool import convert
export SDL_AUDIODRIVER=dummy
. "$(dirname "$0")/player_session.sh"
# The show window appears before loading; waits up to 30 s for a drawn frame in it.
wait_for_picture() {
  for _ in $(seq 60); do
    import -window "$1" "$2" 2>/dev/null && [ "$(colours "$2")" -gt 1 ] && return
    sleep 0.5
  done
}
# Ticks "Windowed" in the dialog.
tick_windowed() {
  xdotool mousemove --window "$dialog" $windowed_x $windowed_y click 1
  sleep 0.5
}
# Clicks Start in the dialog; the show window in $show (empty after 10 s without one).
click_start() {
  xdotool mousemove --window "$dialog" $start_x $start_y click 1
  show=
  for _ in $(seq 100); do show=$(show_window); [ -n "$show" ] && break; sleep 0.1; done
  [ -n "$show" ] || fail "no show window after Start"
}
# Presses key $1 in the show window; the player must end with status 0.
end_with_key() {
  xdotool key --window "$show" "$1"
  wait_player 10
  [ "$status" = 0 ] || fail "after a key the player ended with $status (124: still running)"
}

# Control centres in the dialog (dialog units of 3/2 x 13/8 pixels).
windowed_x=306 windowed_y=68
start_x=251 start_y=94
die_x=330 die_y=94

echo "run 0: no display"
env -u DISPLAY SDL_VIDEODRIVER=x11 timeout 20 "$player" >/dev/null 2>"$work/err"
status=$?
[ "$status" = 1 ] || fail "without a display the player ended with $status"
grep -q "no display" "$work/err" || fail "without a display the player said: $(cat "$work/err")"

echo "run 1: Windowed, Start, frames, a key"
start_player
if [ -z "$dialog" ]; then
  fail "no dialog window titled Riziviz"
else
  [ -z "$(show_window)" ] || fail "the show window is visible before Start"
  tick_windowed
  click_start
  if [ -n "$show" ]; then
    wait_for_picture "$show" "$work/frame1.png"
    sleep 0.5
    import -window "$show" "$work/frame2.png"
    # A drawn frame is a picture: more than one colour, and the show moves.
    [ "$(colours "$work/frame1.png")" -gt 1 ] || fail "the show window shows one flat colour"
    if /usr/bin/compare -metric AE "$work/frame1.png" "$work/frame2.png" null: 2>/dev/null; then
      fail "two frames 0.5 s apart are the same"
    fi
    end_with_key space
  fi
fi
kill "$player_pid" 2>/dev/null

echo "run 2: the defaults: full screen at the last (only) mode, 640 x 480"
start_player
if [ -z "$dialog" ]; then
  fail "no dialog window titled Riziviz"
else
  click_start
  if [ -n "$show" ]; then
    wait_for_picture "$show" "$work/frame.png"
    geometry=$(xwininfo -id "$show" | awk '/Absolute upper-left [XY]|Width|Height/ {printf "%s ", $NF}')
    [ "$geometry" = "0 0 640 480 " ] || fail "full-screen window at x y w h = $geometry"
    [ "$(colours "$work/frame.png")" -gt 1 ] || fail "the full-screen window shows one flat colour"
    end_with_key Escape
  fi
fi
kill "$player_pid" 2>/dev/null

echo "run 3: Die :("
start_player
if [ -z "$dialog" ]; then
  fail "no dialog window titled Riziviz"
else
  xdotool mousemove --window "$dialog" $die_x $die_y click 1
  wait_player 10
  [ "$status" = 0 ] || fail "after Die :( the player ended with $status"
  [ -z "$(show_window)" ] || fail "a show window is left"
fi
kill "$player_pid" 2>/dev/null

echo "run 4: the show ends by time (the tests' build, clock 60 times faster)"
start_player "$fast_player"
if [ -z "$dialog" ]; then
  fail "no dialog window titled Riziviz"
else
  tick_windowed
  xdotool mousemove --window "$dialog" $start_x $start_y click 1
  # 138 s at 60 times speed is 2.3 s, plus loading.
  wait_player 60
  [ "$status" = 0 ] || fail "the show did not end by itself with status 0 ($status)"
fi
kill "$player_pid" 2>/dev/null

echo "run 5: the shipped player ignores RIZIVIZ_TICK_SPEED"
RIZIVIZ_TICK_SPEED=60 start_player
if [ -z "$dialog" ]; then
  fail "no dialog window titled Riziviz"
else
  tick_windowed
  click_start
  if [ -n "$show" ]; then
    wait_for_picture "$show" "$work/frame.png"
    # At 60 times speed the show would be over 2.3 s after its first picture.
    sleep 5
    if kill -0 "$player_pid" 2>/dev/null; then
      end_with_key space
    else
      fail "the show ended within 5 s: the player took its clock from the environment"
    fi
  fi
fi
kill "$player_pid" 2>/dev/null

[ "$failures" = 0 ] && echo "all runs passed"
exit $((failures > 0))
