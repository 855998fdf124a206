#!/usr/bin/env bash
# The authoring overlay of "riziviz-tool play" in a real X server: Tab hides and
# shows it; a click on the timeline bar seeks, and the paused picture there, with
# the overlay hidden, is byte for byte the one `frame --time` draws; a loop range
# set with [ and ] plays over and over; a track muted (and soloed: nothing else
# plays) is silent in the sound written by SDL's disk driver and heard again once
# unmuted; an edited source reloads at the same time, a broken one shows its error
# in the overlay. Exit 77 (skipped) when there is no Xvfb.
set -u
tool=${1:?usage: play_overlay_xvfb.sh TOOL SOURCE}
source_file=${2:?usage: play_overlay_xvfb.sh TOOL SOURCE}
. "$(dirname "$0")/../shell/xvfb_session.sh" 1280x800x24 Xvfb xdotool import convert compare od
. "$(dirname "$0")/../shell/player_session.sh"

# The window's size: large enough for the overlay to be shown at start.
width=1024 height=720
bar_top=$((height - 112 + 26))  # the timeline's lanes, below its buttons
# The Song tab's check boxes (the tab open at start): M and S of track t.
mute_x=$((width - 348 + 81)) solo_x=$((width - 348 + 119))
track_y() { echo $((67 + 23 * $1)); }

# Waits up to $2 seconds for a line matching $1 on the tool's stderr.
wait_for_line() {
  for _ in $(seq $(($2 * 10))); do
    grep -q -- "$1" "$work/err" && return 0
    sleep 0.1
  done
  return 1
}
key() { xdotool key --window "$show" "$1"; sleep 0.7; }
# A click as a hand makes it: the pointer there first, the button held a moment.
click() {
  xdotool mousemove --window "$show" "$1" "$2"
  sleep 0.5
  xdotool mousedown 1
  sleep 0.2
  xdotool mouseup 1
  sleep 0.7
}
shot() { import -window "$show" "$1"; }
# The show time a click at x seeks to: the bar spans 138 s, on the 60 fps grid.
bar_seconds() { awk -v x="$1" -v w="$width" 'BEGIN { printf "%.3f", int(int(x / w * 138 * 60 + 0.5) * 1000 / 60) / 1000 }'; }
differ() { ! compare -metric AE "$1" "$2" null: 2>/dev/null; }
# Non-zero bytes in the last half second of sound written (44.1 kHz, 16-bit stereo).
loud_bytes() {
  tail -c 88200 "$work/sound.raw" 2>/dev/null | od -An -v -tu1 | tr -s ' ' '\n' | grep -cv '^0*$'
}
# Waits up to $2 seconds for the last half second of sound to be $1 (silent, loud).
wait_for_tail() {
  for _ in $(seq "$2"); do
    if [ -s "$work/sound.raw" ]; then
      loud=$(loud_bytes)
      [ "$1" = silent ] && [ "$loud" = 0 ] && return 0
      [ "$1" = loud ] && [ "$loud" -gt 0 ] && return 0
    fi
    sleep 1
  done
  return 1
}

cp "$source_file" "$work/show.rzc"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" \
  "$tool" play --windowed --size ${width}x$height --from 1 --watch "$work/show.rzc" 2>"$work/err" &
player_pid=$!
# The window shows once the show is loaded, which takes long on a busy machine.
show=$(timeout 120 xdotool search --sync --onlyvisible --name '^VUDAZE by Rivuve$' | head -1)
[ -n "$show" ] || { echo "FAIL: no show window: $(cat "$work/err")"; exit 1; }
sleep 3

echo "toggling, and a click on the bar seeks"
key space
x=40
click $x $((bar_top + 30))
expected=$(bar_seconds $x)
wait_for_line "seek to $expected s" 10 || fail "a click at x = $x did not seek to $expected s: $(cat "$work/err")"
sleep 1
shot "$work/shown.png"
key Tab
shot "$work/hidden.png"
"$tool" frame --time "$expected" --size ${width}x$height -o "$work/frame.png" 2>/dev/null ||
  fail "frame --time $expected failed"
compare -metric AE "$work/hidden.png" "$work/frame.png" null: 2>"$work/ae" ||
  fail "with the overlay hidden the paused picture is not frame --time $expected ($(cat "$work/ae") pixels differ)"
differ "$work/shown.png" "$work/hidden.png" || fail "Tab did not hide the overlay"
key Tab
shot "$work/again.png"
differ "$work/again.png" "$work/hidden.png" || fail "Tab did not show the overlay again"

echo "a muted track is silent"
key space
click $solo_x "$(track_y 1)"
click $mute_x "$(track_y 1)"
wait_for_line "song: tracks heard 000" 10 || fail "solo and mute of track 1 left tracks heard: $(grep song: "$work/err")"
# The sound starts again once the song is rendered anew up to the show time.
wait_for_tail silent 60 || fail "the muted song is not silent: $(loud_bytes) loud bytes at the end"
click $mute_x "$(track_y 1)"
click $solo_x "$(track_y 1)"
wait_for_line "song: tracks heard 7ff" 10 || fail "unmuting did not bring every track back"
wait_for_tail loud 60 || fail "unmuted, the song is still silent"

echo "a loop range plays over and over"
key space
click 15 $((bar_top + 30))
start=$(bar_seconds 15)
key bracketleft
click 30 $((bar_top + 30))
key bracketright
key space
wait_for_line "loop: back to $start s" 30 || fail "the loop did not wrap to $start s"
sleep 3
[ "$(grep -c "loop: back to $start s" "$work/err")" -ge 2 ] || fail "the loop wrapped only once in 3 s"

echo "a reload keeps the time and the loop, a broken source shows its error"
echo "# edited" >>"$work/show.rzc"
wait_for_line "reloaded at" 20 || fail "the edited source was not reloaded"
again=$(grep "reloaded at" "$work/err" | tail -1 | awk '{print $4}')
awk -v a="$again" -v b="$start" 'BEGIN { exit !(a >= b - 0.05 && a <= b + 2.5) }' ||
  fail "reloaded at $again s, outside the loop from $start s"
sleep 4
sed -n '/reloaded at/,$p' "$work/err" | grep -q "loop: back to $start s" ||
  fail "after the reload the loop from $start s no longer wraps"
echo "scene 999" >>"$work/show.rzc"
wait_for_line "show.rzc:[0-9]*: " 20 || fail "no file:line error for a broken source"
sleep 1.5
shot "$work/error.png"
colour=$(convert "$work/error.png" -crop 1x1+$((width / 2))+14 -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:)
read -r red green blue <<<"$colour"
[ "$red" -gt 80 ] && [ "$green" -lt 50 ] && [ "$blue" -lt 50 ] ||
  fail "no error panel at the top of the overlay (colour $colour)"
kill -0 "$player_pid" 2>/dev/null || fail "the player ended after a broken source"

xdotool key --window "$show" Escape
wait_player 10
[ "$status" = 0 ] || fail "Esc ended the tool with $status"
exit $((failures > 0))
