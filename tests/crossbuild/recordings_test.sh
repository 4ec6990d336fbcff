#!/usr/bin/env bash
# A recording made in one build replays in each other build with the same trace. A short round of
# the meadow demo is recorded headless with its key script on Linux, under Wine in the Windows build
# (its game named with backslashes, as a Windows command line names it) and in the page's program
# under Node; each recording is then replayed with --trace in every build, from a working folder
# that holds the game under the same relative path while the recorded `# dir` is gone (a Windows
# Z:\ folder, the page's /leapforge, a removed Linux folder). All traces must be the same byte for
# byte.
#   recordings_test.sh LEAPFORGE SOURCE_DIR [WINDOWS_LEAPFORGE_EXE]
# The page takes part where emcc and node are installed (it is built by scripts/build-web), Windows
# where the .exe is given and exists and Wine is there; fewer than two builds skip (77).
set -euo pipefail
linux=$(realpath "$1")
source_dir=$(realpath "$2")
windows=${3:-}
wine=${LEAPFORGE_WINE:-/usr/lib/wine/wine64}
turns=300

builds=(linux)
if [ -n "$windows" ] && [ -e "$windows" ] && [ -x "$wine" ]; then
  windows=$(realpath "$windows")
  export WINEPREFIX=${WINEPREFIX:-$(dirname "$windows")/wine} WINEDEBUG=-all
  builds+=(windows)
fi
if command -v emcc >/dev/null && command -v node >/dev/null; then
  "$source_dir/scripts/build-web" --no-install >/dev/null
  builds+=(web)
fi
[ ${#builds[@]} -ge 2 ] || { echo "only the Linux build here: skipped"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
keys=$source_dir/tests/fixtures/replays/meadow.keys

# A folder holding the meadow demo as games/1-meadow and the key script.
game_folder() {
  mkdir -p "$1/games" "$1/system"
  cp -r "$source_dir/games/1-meadow" "$1/games/"
  cp "$keys" "$1/meadow.keys"
}

record() {
  local build=$1 dir=$work/record-$1
  game_folder "$dir"
  case $build in
    linux) (cd "$dir" && "$linux" --headless --seed 7 --frames $turns --system-dir system --input meadow.keys \
      --record out.rec games/1-meadow/meadow.lfa) ;;
    windows) (cd "$dir" && "$wine" "$windows" --headless --seed 7 --frames $turns --system-dir system \
      --input meadow.keys --record out.rec 'games\1-meadow\meadow.lfa') ;;
    web) node "$source_dir/web/run-node.mjs" "$source_dir/build/web/program" "$dir" --headless --seed 7 \
      --frames $turns --system-dir system --input meadow.keys --record out.rec games/1-meadow/meadow.lfa ;;
  esac
  cp "$dir/out.rec" "$work/$build.rec"
  # The recorded folder goes: a replay must find the game from its own working folder.
  rm -rf "$dir"
}

# replay BUILD RECORDING TRACE_OUT
replay() {
  local build=$1 dir
  dir=$work/replay-$1-$(basename "$2" .rec)
  game_folder "$dir"
  cp "$2" "$dir/in.rec"
  case $build in
    linux) (cd "$dir" && "$linux" --headless --system-dir system --replay in.rec --trace "$3") ;;
    windows) (cd "$dir" && "$wine" "$windows" --headless --system-dir system --replay in.rec --trace trace.jsonl) &&
      cp "$dir/trace.jsonl" "$3" ;;
    web) node "$source_dir/web/replay-node.mjs" "$source_dir/build/web/program" "$dir" "$dir/in.rec" "$3" ;;
  esac
}

status=0
for build in "${builds[@]}"; do
  record "$build"
  grep -q '^# dir ' "$work/$build.rec" || { echo "$build: the recording holds no # dir"; status=1; }
  echo "$build recorded: $(grep '^# dir \|^# arg [^-]' "$work/$build.rec" | tr '\n' ' ')"
done
for from in "${builds[@]}"; do
  # The recording's own build replays it too: that trace is the one the others must match.
  replay "$from" "$work/$from.rec" "$work/$from-by-$from.trace"
  lines=$(wc -l <"$work/$from-by-$from.trace")
  [ "$lines" -eq $turns ] || { echo "$from by $from: $lines turns, not $turns"; status=1; }
  for by in "${builds[@]}"; do
    [ "$by" = "$from" ] && continue
    if ! replay "$by" "$work/$from.rec" "$work/$from-by-$by.trace"; then
      echo "recorded on $from, replayed on $by: the replay failed"
      status=1
    elif cmp -s "$work/$from-by-$from.trace" "$work/$from-by-$by.trace"; then
      echo "recorded on $from, replayed on $by: the same trace ($lines turns)"
    else
      echo "recorded on $from, replayed on $by: the traces differ"
      diff "$work/$from-by-$from.trace" "$work/$from-by-$by.trace" | head -n 6
      status=1
    fi
  done
done
# All builds' recordings of the one round give the one trace.
for build in "${builds[@]}"; do
  cmp -s "$work/linux-by-linux.trace" "$work/$build-by-$build.trace" ||
    { echo "the $build recording's trace differs from the Linux one's"; status=1; }
done
exit $status
