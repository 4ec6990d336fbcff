#!/usr/bin/env bash
# Installs the program as a desktop program and as a Debian package, and runs the installed copies.
#   tests/install/package_test.sh [BUILD_DIR [SOURCE_DIR]]
# BUILD_DIR is a configured and built Release build (ctest passes its own); without one, a Release
# build of the program alone is made in SOURCE_DIR/build/package. The .deb is installed with dpkg
# and removed again only when running as root (as CI does); otherwise that part is skipped (77).
# Environment: JOBS (default: the number of processors) build jobs of the build made here.
set -euo pipefail
source_dir=${2:-$(cd "$(dirname "$0")/../.." && pwd)}
build=${1:-}
if [ -z "$build" ]; then
  build=$source_dir/build/package
  cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DLEAPFORGE_TESTS=OFF -DLEAPFORGE_BENCH=OFF >/dev/null
  cmake --build "$build" --target leapforge -j"${JOBS:-$(nproc)}"
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "no project version in $build/CMakeCache.txt"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A headless run of PROGRAM with ARGS... in a system folder of its own; its trace in $work/trace.
run_headless() {
  local program=$1; shift
  rm -rf "$work/system" && mkdir -p "$work/system" "$work/home"
  HOME=$work/home XDG_DATA_HOME=$work/home/.local/share \
    "$program" --headless --system-dir "$work/system" --trace "$work/trace" "$@"
}
# The first trace line's value of KEY.
traced() { head -n 1 "$work/trace" | sed -n "s/.*\"$1\": \([0-9-]*\).*/\1/p"; }
# The largest "mode" any trace line shows.
last_mode() { sed -n 's/.*"mode": \([0-9]*\).*/\1/p' "$work/trace" | sort -n | tail -n 1; }

echo "== cmake --install into a prefix"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
expected=(
  bin/leapforge
  share/leapforge/games/1-meadow/meadow.lfa
  share/leapforge/games/2-caverns/caverns.lfa
  share/leapforge/games/3-tower/tower.lfa
  share/applications/leapforge.desktop
  share/mime/packages/leapforge.xml
  share/icons/hicolor/scalable/apps/leapforge.svg
  share/man/man6/leapforge.6
  share/bash-completion/completions/leapforge
)
for size in 16 32 48 64 128 256; do expected+=("share/icons/hicolor/${size}x$size/apps/leapforge.png"); done
for file in "${expected[@]}"; do [ -f "$prefix/$file" ] || fail "missing $file"; done
[ -x "$prefix/bin/leapforge" ] || fail "bin/leapforge is not executable"
(cd "$source_dir/games" && find . -type f | sort) >"$work/games.want"
(cd "$prefix/share/leapforge/games" && find . -type f | sort) >"$work/games.have"
diff "$work/games.want" "$work/games.have" || fail "the installed games differ from games/"
for size in 16 32 48 64 128 256; do
  file "$prefix/share/icons/hicolor/${size}x$size/apps/leapforge.png" | grep -q "PNG image data, $size x $size" ||
    fail "the ${size}x$size icon is not a $size x $size PNG"
done

echo "== desktop entry and MIME type"
desktop=$prefix/share/applications/leapforge.desktop
grep -qx 'MimeType=application/x-leapforge-game;' "$desktop" || fail "the desktop entry lacks the game MIME type"
grep -qx 'Exec=leapforge %f' "$desktop" || fail "the desktop entry does not pass the file on"
grep -qx 'Icon=leapforge' "$desktop" || fail "the desktop entry names another icon"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate refuses the entry"
fi
python3 - "$prefix/share/mime/packages/leapforge.xml" <<'PY' || fail "the MIME package is wrong"
import sys, xml.etree.ElementTree as tree
ns = "{http://www.freedesktop.org/standards/shared-mime-info}"
kind = tree.parse(sys.argv[1]).getroot().find(ns + "mime-type")
assert kind.get("type") == "application/x-leapforge-game", kind.get("type")
assert [g.get("pattern") for g in kind.findall(ns + "glob")] == ["*.lfa"]
PY

echo "== man page and bash completion know every option"
man_page=$prefix/share/man/man6/leapforge.6
completion=$prefix/share/bash-completion/completions/leapforge
warnings=$(MANWIDTH=80 man --warnings -l "$man_page" 2>&1 >/dev/null) || fail "man cannot show the page"
[ -z "$warnings" ] || fail "man page warnings: $warnings"
# The options of README's "Program options" and those the program is getting.
options=$(sed -n '/^## Program options/,/^## /p' "$source_dir/README.md" | grep -o '^      --[a-z-]*' | tr -d ' ')
[ -n "$options" ] || fail "no options found in README's Program options"
MANWIDTH=200 man -l "$man_page" 2>/dev/null >"$work/man.txt"
for option in $options --help -h --version --watch --objects; do
  grep -qE -- "(^|[ ,])$option( |,|$)" "$work/man.txt" || fail "the man page lacks $option"
  grep -qw -- "$option" "$completion" || fail "the bash completion lacks $option"
done
grep -q "Leapforge $version" "$work/man.txt" || fail "the man page lacks the version $version"
mkdir -p "$work/complete/levels"
touch "$work/complete/a.lfa" "$work/complete/B.LFA" "$work/complete/notes.txt" "$work/complete/out.png"
complete_line() {
  (cd "$work/complete" && bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _leapforge
           printf "%s\n" "${COMPREPLY[@]}" | sort' _ "$completion" "$@")
}
[ "$(complete_line leapforge --codepage C | tr '\n' ' ')" = "CP1252 CP932 " ] || fail "--codepage values"
[ "$(complete_line leapforge --sc | tr '\n' ' ')" = "--scale --screenshot " ] || fail "option names"
[ "$(complete_line leapforge "" | tr '\n' ' ')" = "B.LFA a.lfa check levels " ] || fail "games: $(complete_line leapforge "")"
[ "$(complete_line leapforge check --json "" | tr '\n' ' ')" = "B.LFA a.lfa levels " ] || fail "check's games"
[ "$(complete_line leapforge --render-map "" | tr '\n' ' ')" = "levels out.png " ] || fail "--render-map's pictures"

echo "== the installed program, moved to another prefix, opens its first game"
moved="$work/moved prefix"
mv "$prefix" "$moved"
run_headless "$moved/bin/leapforge" --frames 3 || fail "the installed program without a game failed"
[ "$(traced loaded)" = 1 ] || fail "the installed program without a game loaded none"
run_headless "$moved/bin/leapforge" --frames 200 --play "$moved/share/leapforge/games/1-meadow/meadow.lfa" ||
  fail "a round of an installed game failed"
[ "$(last_mode)" -ge 3 ] || fail "the round of an installed game never played"

echo "== cpack -G DEB"
command -v dpkg-shlibdeps >/dev/null || fail "dpkg-shlibdeps is missing (scripts/install-deps test installs dpkg-dev)"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$work/deb/leapforge_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $deb"
[ "$(dpkg-deb -f "$deb" Package)" = leapforge ] || fail "the package is not named leapforge"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsdl2-image-2.0-0 libfreetype6 fonts-ipafont-gothic timgm6mb-soundfont; do
  [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done
[[ $(dpkg-deb -f "$deb" Recommends) == *zenity* ]] || fail "the package does not recommend zenity"
dpkg-deb -c "$deb" >"$work/deb.list"
grep -q ' \./usr/share/leapforge/games/1-meadow/meadow\.lfa$' "$work/deb.list" || fail "the package lacks the games"

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIPPED: installing the .deb with dpkg needs root (everything before passed)"
  exit 77
fi
if [ "$(dpkg-query -W -f='${Status}' leapforge 2>/dev/null || true)" = "install ok installed" ]; then
  echo "SKIPPED: a leapforge package is installed already; this test leaves it alone"
  exit 77
fi
echo "== dpkg -i, run, dpkg -r"
# dpkg with ARGS..., waiting up to two minutes while apt or dpkg runs elsewhere on the machine.
dpkg_waiting() {
  local tries=0
  until dpkg "$@" >"$work/dpkg.log" 2>&1; do
    grep -q 'lock' "$work/dpkg.log" && [ $((tries += 1)) -le 60 ] || { cat "$work/dpkg.log"; return 1; }
    sleep 2
  done
}
# Suites run at the same time on one machine take turns with the package.
exec 9>/tmp/leapforge-package-test.lock
flock 9
trap 'dpkg_waiting -r leapforge || true; rm -rf "$work"' EXIT
dpkg_waiting -i "$deb" || fail "dpkg -i"
installed=/usr/bin/leapforge
run_headless "$installed" --frames 200 --play /usr/share/leapforge/games/1-meadow/meadow.lfa ||
  fail "a round of the packaged game failed"
[ "$(last_mode)" -ge 3 ] || fail "the round of the packaged game never played"
run_headless "$installed" --frames 3 || fail "the packaged program without a game failed"
[ "$(traced loaded)" = 1 ] || fail "the packaged program without a game loaded none"
[ "$("$installed" --version)" = "leapforge $version" ] || fail "leapforge --version does not print 'leapforge $version'"
dpkg_waiting -r leapforge || fail "dpkg -r"
[ ! -e "$installed" ] || fail "dpkg -r left $installed"
echo "== passed"
