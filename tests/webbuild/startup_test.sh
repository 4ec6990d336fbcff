#!/usr/bin/env bash
# The page's program answers --help, --version, usage errors and bad key scripts as the desktop
# one does: it builds the page (scripts/build-web) and runs the table of
# tests/fixtures/startup/answers.txt in both (startup_answers.mjs).
#   startup_test.sh LEAPFORGE SOURCE_DIR
# Skips (77) where Emscripten is not installed.
set -euo pipefail
program=$1
source_dir=$2
command -v emcc >/dev/null && command -v node >/dev/null || { echo "no emcc or node: skipped"; exit 77; }

"$source_dir/scripts/build-web" --no-install >/dev/null
node "$source_dir/tests/webbuild/startup_answers.mjs" "$program" "$source_dir/build/web/program" \
  "$source_dir/tests/fixtures/startup/answers.txt"
