# Sourced by the tests that run in an X server of their own:
#   . xvfb_session.sh SCREEN TOOL...   (SCREEN as Xvfb takes it: 640x480x24)
# Skips the test (exit 77) when a TOOL is not installed, makes the scratch
# directory $work, starts Xvfb on a free display and exports DISPLAY; at exit the
# server, a player still running ($player_pid) and $work go away.
screen=$1
shift
for needed in "$@"; do
  if ! command -v "$needed" >/dev/null; then
    echo "skipped: $needed is not installed"
    exit 77
  fi
done
work=$(mktemp -d)
xvfb_pid=
player_pid=
cleanup() {
  [ -n "$player_pid" ] && kill "$player_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number on fd 3.
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
if [ ! -s "$work/display" ]; then
  echo "FAIL: Xvfb did not start"
  exit 1
fi
export DISPLAY=":$(cat "$work/display")"
