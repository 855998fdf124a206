#!/usr/bin/env bash
# The player on a real X server with several display modes (Xorg with the dummy
# video driver: 640x480, 1024x768, 1280x1024 and 1920x1080, starting at 1280x1024):
# the dialog lists them smallest first with the largest selected; "Start" with the
# defaults puts the screen in 1920x1080 before the first picture; 1024x768 chosen
# in the list works the same; a key ends the show and the screen is back at
# 1280x1024. Exit 77 (skipped) only when there is no Xorg.
set -u
player=${1:?usage: player_xorg.sh PLAYER}
if ! command -v Xorg >/dev/null; then
  echo "skipped: Xorg is not installed"
  exit 77
fi
work=$(mktemp -d)
xorg_pid=
player_pid=
cleanup() {
  [ -n "$player_pid" ] && kill "$player_pid" 2>/dev/null
  [ -n "$xorg_pid" ] && kill "$xorg_pid" 2>/dev/null && wait "$xorg_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Only the four modes pass the monitor's ranges; the first one listed is the
# screen's mode at start.
cat >"$work/xorg.conf" <<'EOF'
Section "ServerFlags"
  Option "AutoAddDevices" "false"
EndSection
Section "Device"
  Identifier "card"
  Driver "dummy"
  VideoRam 65536
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 31.4-31.6, 48.3-48.5, 63.9-64.1, 67.4-67.6
  VertRefresh 59.9-60.1
  Modeline "640x480" 25.2 640 656 752 800 480 490 492 525
  Modeline "1024x768" 65.0 1024 1048 1184 1344 768 771 777 806
  Modeline "1280x1024" 108.0 1280 1328 1440 1688 1024 1025 1028 1066
  Modeline "1920x1080" 148.5 1920 2008 2052 2200 1080 1084 1089 1125
EndSection
Section "Screen"
  Identifier "screen"
  Device "card"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 1920 1080
    Modes "1280x1024" "640x480" "1024x768" "1920x1080"
  EndSubSection
EndSection
EOF
mkdir "$work/conf.d"
# A console named and shared: the server neither hunts for a free one nor
# switches the machine's console to it.
Xorg -noreset -nolisten tcp -novtswitch -sharevts vt7 -config "$work/xorg.conf" \
  -configdir "$work/conf.d" -logfile "$work/xorg.log" -displayfd 3 \
  3>"$work/display" >"$work/xorg.out" 2>&1 &
xorg_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
if [ ! -s "$work/display" ]; then
  echo "FAIL: Xorg did not start"
  tail -20 "$work/xorg.out"
  exit 1
fi
export DISPLAY=":$(cat "$work/display")"
export SDL_AUDIODRIVER=dummy
. "$(dirname "$0")/player_session.sh"

screen_mode() { xrandr 2>/dev/null | sed -n 's/.*current \([0-9]*\) x \([0-9]*\),.*/\1x\2/p'; }
modes=$(xrandr | awk '/^ +[0-9]+x[0-9]+/ {print $1}' | sort -n | tr '\n' ' ')
if [ "$modes" != "640x480 1024x768 1280x1024 1920x1080 " ] || [ "$(screen_mode)" != 1280x1024 ]; then
  echo "FAIL: the X server has modes $modes at $(screen_mode)"
  exit 1
fi

# Control centres in the dialog; the mode list's entries open below it, one per 17 pixels.
modes_x=289 modes_y=14
entry_x=250 entry_y0=28 entry_step=17
start_x=251 start_y=94

# Starts the show from the dialog and checks that the first picture of the
# show window comes with the screen already in mode $1, the window covering it.
start_and_check() {
  xdotool mousemove --window "$dialog" $start_x $start_y click 1
  local show= picture_mode=
  for _ in $(seq 300); do
    show=$(show_window)
    if [ -n "$show" ] && import -window "$show" "$work/first.png" 2>/dev/null &&
      [ "$(colours "$work/first.png")" -gt 1 ]; then
      picture_mode=$(screen_mode)
      break
    fi
    sleep 0.1
  done
  if [ -z "$picture_mode" ]; then
    fail "no picture in a show window after Start"
    return
  fi
  [ "$picture_mode" = "$1" ] || fail "the first picture came with the screen at $picture_mode, not $1"
  local size
  size=$(identify -format '%wx%h' "$work/first.png")
  [ "$size" = "$1" ] || fail "the first picture is $size, not $1"
  geometry=$(xwininfo -id "$show" | awk '/Absolute upper-left [XY]|Width|Height/ {printf "%s ", $NF}')
  [ "$geometry" = "0 0 ${1/x/ } " ] || fail "full-screen window at x y w h = $geometry"
  sleep 1
  [ "$(screen_mode)" = "$1" ] || fail "the screen left $1 during the show ($(screen_mode))"
  xdotool key --window "$show" Escape
  wait_player 10
  [ "$status" = 0 ] || fail "after a key the player ended with $status (124: still running)"
  for _ in $(seq 30); do [ "$(screen_mode)" = 1280x1024 ] && break; sleep 0.1; done
  [ "$(screen_mode)" = 1280x1024 ] || fail "after the show the screen is at $(screen_mode)"
}

echo "run 1: the list, smallest first, with the largest selected; Start with the defaults"
start_player
if [ -z "$dialog" ]; then
  fail "no dialog window titled Riziviz"
else
  start_and_check 1920x1080
fi

# Chooses entry $1 (from 0) of the mode list, then starts and checks mode $2.
run_with_entry() {
  start_player
  if [ -z "$dialog" ]; then
    fail "no dialog window titled Riziviz"
    return
  fi
  xdotool mousemove --window "$dialog" $modes_x $modes_y click 1
  sleep 0.5
  xdotool mousemove --window "$dialog" $entry_x $((entry_y0 + $1 * entry_step)) click 1
  sleep 0.5
  start_and_check "$2"
}

echo "run 2: 1024 x 768 chosen in the list (the second entry)"
run_with_entry 1 1024x768

echo "run 3: the first entry is 640 x 480"
run_with_entry 0 640x480

[ "$failures" = 0 ] && echo "all runs passed"
exit $((failures > 0))
