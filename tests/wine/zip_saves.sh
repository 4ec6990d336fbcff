#!/usr/bin/env bash
# The zip as a Windows player unpacks it: started with no game, the exe opens the first demo, and a
# save lands in the `system` folder beside it; where that folder refuses files (unpacked into
# Program Files, or onto a read-only medium) the save lands in %LOCALAPPDATA%\leapforge\system.
# Root under Wine ignores access rights, so the refusing folder is sysfs's, which refuses files to
# everyone.
# Usage: zip_saves.sh LEAPFORGE_WINDOWS_ZIP WINE WINEPREFIX
set -euo pipefail
zip=$1 wine=$2
export WINEPREFIX=$3 WINEDEBUG=-all
[ -f "$zip" ] || { echo "SKIP: no zip (scripts/build-windows packs it)"; exit 77; }
refusing=/sys/devices/system
if [ ! -d "$refusing" ] || touch "$refusing/.leapforge-probe" 2>/dev/null; then
    rm -f "$refusing/.leapforge-probe" 2>/dev/null
    echo "SKIP: no folder that refuses files"
    exit 77
fi
fail() { echo "FAIL: $*"; exit 1; }
work=$(mktemp -d)
local_saves=""
made_root=""
cleanup() {
    # Only what this test made in the prefix's per-user folder goes.
    if [ -n "$made_root" ]; then
        rm -rf "$made_root"
    elif [ -n "$local_saves" ]; then
        for file in "${made[@]:-}"; do [ -n "$file" ] && rm -f "$local_saves/$file"; done
    fi
    rm -rf "$work"
}
made=()
trap cleanup EXIT
(cd "$work" && python3 -m zipfile -e "$zip" .)
exe="$work/leapforge/leapforge.exe"
# Play the first demo at once and press the save key (R) a second in.
printf '40 R down\n42 R up\n' >"$work/keys.txt"
play() { (cd "$work" && "$wine" "$exe" --headless --play --frames 80 --input "Z:$work/keys.txt" --trace "Z:$work/$1.jsonl"); }
saves_in() { { find "$1" -maxdepth 1 -name '*.sav' -printf '%f\n' 2>/dev/null || true; } | sort; }

local_saves="$("$wine" winepath -u "$("$wine" cmd /c 'echo %LOCALAPPDATA%' | tr -d '\r')\\leapforge\\system" | tr -d '\r')"
before=$(saves_in "$local_saves")
if [ ! -d "$(dirname "$local_saves")" ]; then
    made_root=$(dirname "$local_saves")
elif [ ! -d "$local_saves" ]; then
    made_root=$local_saves
fi

echo "== system beside the exe"
play beside
grep -q '"loaded": *1' "$work/beside.jsonl" || fail "the first demo did not open"
[ -n "$(saves_in "$work/leapforge/system")" ] || fail "no save in system beside the exe"
[ "$(saves_in "$local_saves")" = "$before" ] || fail "a save went to %LOCALAPPDATA% while system was writable"

echo "== system refuses files"
rm -rf "$work/leapforge/system"
ln -s "$refusing" "$work/leapforge/system"
play refused
grep -q '"loaded": *1' "$work/refused.jsonl" || fail "the first demo did not open"
after=$(saves_in "$local_saves")
mapfile -t made < <(comm -13 <(echo "$before") <(echo "$after") | sed '/^$/d')
[ "${#made[@]}" -eq 1 ] || fail "expected one new save in $local_saves, found: ${made[*]:-none}"
echo "PASS: saved to %LOCALAPPDATA%\\leapforge\\system\\${made[0]}"
