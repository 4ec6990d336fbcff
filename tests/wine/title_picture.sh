#!/usr/bin/env bash
# The title screen of the Windows build, drawn headless under Wine, against the Linux build's reference
# picture of the same case: the same pixels but for the text, which each build draws with its own font.
# Usage: title_picture.sh LEAPFORGE_EXE SOURCE_DIR WINE WINEPREFIX
set -euo pipefail
program=$1 source=$2 wine=$3
export WINEPREFIX=$4 WINEDEBUG=-all
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/system"
cd "$work"
"$wine" "$program" --headless --seed 1 --frames 101 --system-dir "Z:$work/system" \
    --screenshot "100:Z:$work/title.png" "Z:$source/games/1-meadow/meadow.lfa"
python3 "$source/tests/wine/title_picture.py" "$source/tests/pictures/cases/menus-title-meadow/frame-100.png" \
    "$work/title.png"
