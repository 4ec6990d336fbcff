#!/usr/bin/env bash
# The page's program shows every picture of the pixel table as the desktop one does: it builds the
# page (scripts/build-web) and runs picture_table.mjs over tests/fixtures/pictures-table.
#   picture_table_test.sh LEAPFORGE SOURCE_DIR
# Skips (77) where Emscripten, node or ImageMagick is not installed.
set -euo pipefail
program=$1
source_dir=$2
for tool in emcc node convert; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done

"$source_dir/scripts/build-web" --no-install >/dev/null
node "$source_dir/tests/webbuild/picture_table.mjs" "$program" "$source_dir/build/web/program" "$source_dir"
