#!/usr/bin/env bash
# Without a display the player, the launcher and "riziviz-tool play" end at once
# with a non-zero status and one line that says why and what to do: no display
# at all, a display that is not there, and a forced video driver that fails.
set -u
player=${1:?usage: no_display.sh PLAYER TOOL LAUNCHER}
tool=${2:?}
launcher=${3:?}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

check() {  # label, then the environment changes and the command
  local label=$1
  shift
  local start=$SECONDS
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
    timeout 20 env "$@" </dev/null >"$work/out" 2>"$work/err"
  local status=$? took=$((SECONDS - start))
  local lines
  lines=$(wc -l <"$work/err")
  [ "$status" != 0 ] && [ "$status" != 124 ] || fail "$label: ended with $status (124: still running)"
  [ "$took" -le 5 ] || fail "$label: took $took s"
  [ "$lines" = 1 ] || fail "$label: $lines lines on stderr: $(cat "$work/err")"
  grep -q "no display.*set DISPLAY or WAYLAND_DISPLAY" "$work/err" ||
    fail "$label: the line does not say why and what to do: $(cat "$work/err")"
  [ -s "$work/out" ] && fail "$label: wrote to stdout: $(cat "$work/out")"
  echo "$label: status $status in $took s: $(cat "$work/err")"
}

for program in player tool launcher; do
  case $program in
    player) command=("$player") ;;
    tool) command=("$tool" play --windowed) ;;
    launcher) command=("$launcher") ;;
  esac
  check "$program, no display" "${command[@]}"
  check "$program, a display nobody runs" DISPLAY=:97 "${command[@]}"
  check "$program, x11 forced" SDL_VIDEODRIVER=x11 "${command[@]}"
done

[ "$failures" = 0 ] && echo "all cases passed"
exit $((failures > 0))
