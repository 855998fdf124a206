#!/usr/bin/env bash
# The Debian package as a user gets it: built by CPack, checked by lintian, unpacked into
# a throw-away root, and its programs, desktop entry, icons, manual pages and bash
# completion used from there.
set -u
build=${1:?usage: package_install.sh BUILD_DIR VERSION}
version=${2:?usage: package_install.sh BUILD_DIR VERSION}
work=$(mktemp -d)
xvfb_pid=
launcher_pid=
cleanup() {
  [ -n "$launcher_pid" ] && kill -- -"$launcher_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack"
  exit 1
fi
deb=$work/out/riziviz_${version}_amd64.deb
if [ ! -f "$deb" ]; then
  ls "$work/out"
  echo "FAIL: no $deb"
  exit 1
fi

# Control fields: dependencies computed from the binaries plus the GL libraries they load.
control=$(dpkg-deb --field "$deb")
for field in 'Package: riziviz' "Version: $version" 'Architecture: amd64' 'Section: video' \
  'Maintainer: ' 'Description: ' 'Depends: .*libc6 (>= ' 'Depends: .*libsdl2-2.0-0' \
  'Depends: .*libegl1' 'Depends: .*liblzma5'; do
  grep -q "^$field" <<<"$control" || fail "control has no '$field'"
done

lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 ||
  fail "lintian reports errors: $(grep '^E:' "$work/lintian.log" | tr '\n' ' ')"

root=$work/root
dpkg -x "$deb" "$root"
usr=$root/usr
for path in bin/riziviz bin/riziviz-tool share/applications/riziviz.desktop \
  share/man/man1/riziviz.1.gz share/man/man1/riziviz-tool.1.gz \
  share/bash-completion/completions/riziviz-tool share/doc/riziviz/README.md \
  share/doc/riziviz/content-format.md share/doc/riziviz/copyright share/doc/riziviz/changelog.gz; do
  [ -s "$usr/$path" ] || fail "$path is not in the package"
done

# Versions, from the one place the build defines it.
[ "$("$usr/bin/riziviz" --version)" = "riziviz $version" ] || fail "riziviz --version"
[ "$("$usr/bin/riziviz-tool" --version)" = "riziviz-tool $version" ] || fail "riziviz-tool --version"

# The installed tool works on its own: a frame and the song.
if "$usr/bin/riziviz-tool" frame --time 30 --size 160x120 -o "$work/frame.png"; then
  read -r w h colours < <(/usr/bin/identify -format '%w %h %k' "$work/frame.png")
  [ "$w x $h" = "160 x 120" ] || fail "frame is $w x $h, not 160 x 120"
  [ "$colours" -gt 50 ] || fail "frame has only $colours colours"
else
  fail "installed riziviz-tool frame"
fi
if "$usr/bin/riziviz-tool" song wav -o "$work/song.wav"; then
  stats=$(sox "$work/song.wav" -n stat 2>&1)
  seconds=$(awk '/^Length/ {print int($3)}' <<<"$stats")
  peak=$(awk '/^Maximum amplitude/ {print $3}' <<<"$stats")
  [ "$(soxi -r "$work/song.wav") $(soxi -c "$work/song.wav")" = "44100 2" ] || fail "song is not 44.1 kHz stereo"
  [ "${seconds:-0}" -ge 134 ] || fail "song lasts $seconds s"
  awk -v p="${peak:-0}" 'BEGIN { exit !(p > 0.1) }' || fail "song peak is $peak"
else
  fail "installed riziviz-tool song wav"
fi

desktop-file-validate "$usr/share/applications/riziviz.desktop" || fail "desktop-file-validate"
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$usr/share/applications/riziviz.desktop")
icon_name=$(sed -n 's/^Icon=//p' "$usr/share/applications/riziviz.desktop")
[ -x "$usr/bin/$exec_name" ] || fail "the desktop entry runs '$exec_name', which is not installed"

# The desktop entry's command in a real X server: the installed launcher still carries
# its player whole and the setup dialog opens. The launcher and the player it starts
# share a process group, ended together.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
if [ -s "$work/display" ]; then
  export DISPLAY=":$(cat "$work/display")"
  SDL_AUDIODRIVER=dummy setsid "$usr/bin/$exec_name" 2>"$work/launcher.log" &
  launcher_pid=$!
  dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Riziviz$' | head -1)
  [ -n "$dialog" ] || fail "no setup dialog from the installed $exec_name: $(cat "$work/launcher.log")"
  kill -- -"$launcher_pid" 2>/dev/null
  launcher_pid=
else
  fail "Xvfb did not start"
fi

# Icons: a PNG of the size its folder names, for every theme size.
for size in 16 24 32 48 64 128 256; do
  icon=$usr/share/icons/hicolor/${size}x${size}/apps/$icon_name.png
  if [ -f "$icon" ]; then
    got=$(/usr/bin/identify -format '%m %wx%h' "$icon")
    [ "$got" = "PNG ${size}x${size}" ] || fail "$icon is $got"
  else
    fail "no $icon"
  fi
done
# Whole multiples of the 32 x 32 original repeat its pixels, nothing blended.
icons=$usr/share/icons/hicolor
for size in 64 128 256; do
  /usr/bin/convert "$icons/32x32/apps/$icon_name.png" -sample "${size}x${size}" "$work/sampled.png"
  /usr/bin/compare -metric AE "$work/sampled.png" "$icons/${size}x${size}/apps/$icon_name.png" null: 2>/dev/null ||
    fail "the ${size}x${size} icon is not the 32x32 one with its pixels repeated"
done

# Manual pages: render without a warning; the tool's page carries every command's --help.
for page in riziviz riziviz-tool; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man $page: $warnings"
done
tool_page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$usr/share/man/man1/riziviz-tool.1.gz" 2>/dev/null)
for command in content textures song frame video sheet play mesh; do
  first=$("$usr/bin/riziviz-tool" "$command" --help | head -1 | sed 's/  */ /g')
  grep -qF -- "$first" <<<"$(sed 's/  */ /g' <<<"$tool_page")" ||
    fail "the manual page lacks '$command --help' ($first)"
done

# Bash completion: words typed so far -> words offered (a space-separated subset).
complete_words() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _riziviz_tool
    printf "%s\n" "${COMPREPLY[@]}"' _ "$usr/share/bash-completion/completions/riziviz-tool" "$@"
}
touch "$work/show.rzc"
check_completion() {
  local expected=$1 offered
  shift
  offered=$(cd "$work" && complete_words riziviz-tool "$@" | sort | tr '\n' ' ')
  for word in $expected; do
    [[ " $offered" == *" $word "* ]] || fail "completing '$*' offers '$offered', not $word"
  done
}
check_completion "frame" fr
check_completion "content song --version" ''
check_completion "build check dump" content ''
check_completion "wav" song w
check_completion "--time --size --content --output" frame --
check_completion "--windowed --watch" play --w
check_completion "show.rzc" content check sh
check_completion "show.rzc" play --watch sh
offered=$(complete_words riziviz-tool sheet --t)
[ "$offered" = "--to" ] || fail "completing 'sheet --t' offers '$offered', not only --to"

[ "$failures" -eq 0 ] || exit 1
echo "package $deb: all checks passed"
