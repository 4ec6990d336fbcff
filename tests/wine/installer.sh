#!/usr/bin/env bash
# The installer under Wine, as a player without administrator rights meets it: a silent install
# (/S) into %LOCALAPPDATA%\Programs\Leapforge with a Start menu entry and .lfa files opening in the
# player; the registered open command plays a round of an installed demo; the silent uninstall
# takes away every file, the entry and the registry keys.
# Usage: installer.sh LEAPFORGE_SETUP_EXE WINE WINEPREFIX
set -euo pipefail
setup=$1 wine=$2
export WINEPREFIX=$3 WINEDEBUG=-all
[ -f "$setup" ] || { echo "SKIP: no installer (scripts/build-windows makes it)"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

windows_folder() { "$wine" cmd /c "echo %$1%" | tr -d '\r'; }
unix_path() { "$wine" winepath -u "$1" | tr -d '\r'; }
registry_value() { "$wine" reg query "$1" /ve 2>/dev/null | tr -d '\r' | sed -n 's/^ *(Default) *REG_SZ *//p'; }

install_dir="$(windows_folder LOCALAPPDATA)\\Programs\\Leapforge"
installed=$(unix_path "$install_dir")
start_menu=$(unix_path "$(windows_folder APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs")
classes='HKCU\Software\Classes'
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Leapforge'

echo "== a silent install"
"$wine" "$setup" /S
for file in leapforge.exe README.txt uninstall.exe games/1-meadow/meadow.lfa licences/gcc-runtime.txt; do
    [ -f "$installed/$file" ] || fail "not installed: $file"
done
[ ! -e "$installed/system" ] || fail "a system folder was installed beside the exe"
[ -f "$start_menu/Leapforge.lnk" ] || fail "no Start menu entry"
[ "$(registry_value "$classes\\.lfa")" = Leapforge.Game ] || fail ".lfa is not associated"
command=$(registry_value "$classes\\Leapforge.Game\\shell\\open\\command")
[ "$command" = "\"$install_dir\\leapforge.exe\" \"%1\"" ] || fail "the open command is $command"
"$wine" reg query "$uninstall_key" /v UninstallString >/dev/null 2>&1 || fail "no entry in Apps and Features"

echo "== an .lfa opened by the registered command plays"
# The command's program, with a headless run's options before the game that takes %1's place.
program=${command#\"}
program=${program%%\"*}
game="$install_dir\\games\\1-meadow\\meadow.lfa"
mkdir "$work/system"
"$wine" "$program" --headless --frames 200 --play --system-dir "Z:$work/system" --trace "Z:$work/trace.jsonl" "$game"
grep -q '"loaded": *1' "$work/trace.jsonl" || fail "the installed demo did not load"
tail -1 "$work/trace.jsonl" | grep -q '"mode": *[3-9]' || fail "the round of the installed demo never played"

echo "== a silent uninstall"
"$wine" "$installed/uninstall.exe" /S
# The uninstaller runs from a copy of itself and returns at once; give it a while.
for _ in $(seq 1 100); do [ -e "$installed" ] || break; sleep 0.1; done
[ ! -e "$installed" ] || fail "left behind: $(cd "$installed" && find . | head)"
[ ! -e "$start_menu/Leapforge.lnk" ] || fail "the Start menu entry is left"
for key in "$classes\\.lfa" "$classes\\Leapforge.Game" "$uninstall_key"; do
    if "$wine" reg query "$key" >/dev/null 2>&1; then fail "left in the registry: $key"; fi
done
echo "PASS"
