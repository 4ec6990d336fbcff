#!/usr/bin/env bash
# The browser tests: Debian's chromium, headless, driven by puppeteer-core. Skips (77) only when
# chromium is missing.
#   tests/web/run_browser_tests.sh SOURCE_DIR PROGRAM   (PROGRAM: the desktop build, for its traces)
set -euo pipefail
source_dir=$(cd "${1:?usage: run_browser_tests.sh SOURCE_DIR PROGRAM}" && pwd)
program=${2:?usage: run_browser_tests.sh SOURCE_DIR PROGRAM}
# On a fresh machine the browser build's packages (chromium among them) come first.
if grep -q '^WEB_PACKAGES=' "$source_dir/scripts/install-deps"; then
  "$source_dir/scripts/install-deps" web >/dev/null || echo "web tests: the browser build's packages could not be installed"
fi
chromium=${CHROMIUM:-/usr/bin/chromium}
if [ ! -x "$chromium" ]; then
  echo "web tests: skipped, $chromium is missing (Debian package chromium)"
  exit 77
fi
export CHROMIUM=$chromium
(cd "$source_dir/web" && [ -e node_modules/.package-lock.json ] || npm ci --no-audit --no-fund >/dev/null)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The page's own scripts and sound files, without the program.
site="$work/site"
mkdir -p "$site"
cp "$source_dir"/web/*.js "$site/"
"$source_dir/web/bundle-sound" "$site"
node "$source_dir/tests/web/page_services.mjs" "$site"

# The program in the page: built by scripts/build-web into build/web/site (kept there between runs).
"$source_dir/scripts/build-web" --no-install >"$work/build-web.log" 2>&1 || { tail -30 "$work/build-web.log"; exit 1; }
page="$source_dir/build/web/site"
mkdir -p "$work/demo"
node "$source_dir/tests/web/play_demo.mjs" "$page" "$program" "$work/demo"
node "$source_dir/tests/web/window_chrome.mjs" "$page" "$program" "$work/chrome"
