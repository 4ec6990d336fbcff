#!/usr/bin/env bash
# The web build replays each kept demo recording as the desktop program does: it builds the page
# (scripts/build-web), runs each recording headless through the .wasm under Node and compares the
# trace byte for byte, and the sound log but for the system directory's path, which differs.
#   replay_test.sh LEAPFORGE SOURCE_DIR
# Skips (77) where Emscripten is not installed.
set -euo pipefail
program=$1
source_dir=$2
command -v emcc >/dev/null && command -v node >/dev/null || { echo "no emcc or node: skipped"; exit 77; }

"$source_dir/scripts/build-web" --no-install >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
for recording in "$source_dir"/tests/fixtures/replays/*.rec; do
  name=$(basename "$recording" .rec)
  mkdir -p "$work/$name/system"
  (cd "$source_dir" && "$program" --headless --system-dir "$work/$name/system" --replay "$recording" \
    --trace "$work/$name/desktop.trace" --sound-log "$work/$name/desktop.sound")
  node "$source_dir/web/replay-node.mjs" "$source_dir/build/web/program" "$source_dir" "$recording" \
    "$work/$name/web.trace" "$work/$name/web.sound"
  if ! cmp -s "$work/$name/desktop.trace" "$work/$name/web.trace"; then
    echo "$name: the web trace differs from the desktop one:"
    diff "$work/$name/desktop.trace" "$work/$name/web.trace" | head -n 10
    status=1
  fi
  sed "s|$work/$name/system|/system|g" "$work/$name/desktop.sound" >"$work/$name/desktop-paths.sound"
  if ! cmp -s "$work/$name/desktop-paths.sound" "$work/$name/web.sound"; then
    echo "$name: the web sound log differs from the desktop one:"
    diff "$work/$name/desktop-paths.sound" "$work/$name/web.sound" | head -n 10
    status=1
  fi
  [ -s "$work/$name/web.trace" ] || { echo "$name: empty trace"; status=1; }
  echo "$name: $(wc -l <"$work/$name/web.trace") turns compared"
done
exit $status
