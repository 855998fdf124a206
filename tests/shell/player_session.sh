# Sourced by the player's X server tests: starting the player, waiting for it,
# finding its windows, counting failures. Needs $player and DISPLAY.
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

player_pid=
# Starts the player ($1, or $player) and waits for its dialog; the window in $dialog.
start_player() {
  "${1:-$player}" &
  player_pid=$!
  # A window that goes away while xdotool looks at it ends the search with an X error
  # (BadWindow): look again while the player runs.
  for _ in 1 2 3; do
    dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Riziviz$' 2>/dev/null | head -1)
    [ -n "$dialog" ] || ! kill -0 "$player_pid" 2>/dev/null && break
  done
}
# Waits up to $1 seconds for the player to end; its status in $status (124: still
# running, and then it is ended).
wait_player() {
  status=124
  for _ in $(seq $(($1 * 10))); do
    if ! kill -0 "$player_pid" 2>/dev/null; then
      wait "$player_pid"
      status=$?
      player_pid=
      return
    fi
    sleep 0.1
  done
  kill "$player_pid" 2>/dev/null
  wait "$player_pid" 2>/dev/null
  player_pid=
}
show_window() { xdotool search --onlyvisible --name '^VUDAZE by Rivuve$' 2>/dev/null | head -1; }
colours() { /usr/bin/convert "$1" -format %k info:; }
