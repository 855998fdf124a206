#!/usr/bin/env bash
# The intro build draws and plays the same show as the default build, byte for byte:
# a sheet of frames through the whole show, one full-size frame after a minute of
# history at 60 frames per second, and the whole song.
set -u
reference=${1:?usage: same_show.sh REFERENCE_TOOL INTRO_TOOL}
intro=${2:?usage: same_show.sh REFERENCE_TOOL INTRO_TOOL}
if [ ! -x "$reference" ]; then
  echo "FAIL: $reference is missing: build the default preset first"
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
for build in reference intro; do
  tool=${!build}
  "$tool" sheet --every 4 --size 160x120 --fps 15 -o "$work/$build-sheet.png" >/dev/null &&
    "$tool" frame --time 72.5 -o "$work/$build-frame.png" &&
    "$tool" song wav -o "$work/$build-song.wav" ||
    { echo "FAIL: $tool could not render the show"; exit 1; }
done
for output in sheet.png frame.png song.wav; do
  if cmp -s "$work/reference-$output" "$work/intro-$output"; then
    echo "same $output"
  else
    echo "FAIL: the intro build's $output differs: $(cmp "$work/reference-$output" "$work/intro-$output" | head -1)"
    failures=$((failures + 1))
  fi
done
exit $((failures > 0))
