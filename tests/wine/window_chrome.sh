#!/usr/bin/env bash
# The Windows window's comfort keys under Wine on a private X server, as the Linux window has them:
# `-` and `=` step the volume, show it in the title and keep it in system/leapforge.ini; F12 saves
# the picture as a PNG in system/screenshots (Shift+F12 at the window's scale) and shows its name;
# F9 records an animated GIF there ("Recording NAME", then "Saved NAME") that another decoder reads
# frame by frame. None of these keys moves the title menu's cursor.
# Usage: window_chrome.sh LEAPFORGE_EXE SOURCE_DIR WINE WINEPREFIX
for tool in Xvfb xdotool identify; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
source "$(dirname "$0")/../xvfb/common.bash" "$1" "$2"
source "$(dirname "$0")/wine_window.bash"
WINE=$3
export WINEPREFIX=$4 WINEDEBUG=-all
start_xvfb

mkdir -p "$WORK/system"
"$WINE" "$PROGRAM" --scale 2 --system-dir "Z:$WORK/system" --trace "Z:$WORK/trace.jsonl" --frames 8000 \
    >"$WORK/log" 2>&1 &
pid=$!
PIDS+=($pid)

window=$(wait_for_wine_window "$pid")
wait_for_frame "$WORK/trace.jsonl" 48
xdotool windowfocus --sync "$window"

# Waits until the title matches the pattern $1 and prints it.
title_like() {
    local tries title=""
    for tries in $(seq 1 100); do
        title=$(xdotool getwindowname "$window")
        [[ "$title" =~ $1 ]] && { echo "$title"; return 0; }
        sleep 0.05
    done
    fail "the title is '$title', not like $1"
}

# Waits for the n-th finished file matching $1 in system/screenshots and prints its path.
nth_file() {
    local pattern=$1 n=$2 tries
    for tries in $(seq 1 200); do
        if [ "$(find "$WORK/system/screenshots" -name "$pattern" 2>/dev/null | wc -l)" -ge "$n" ]; then
            ls -1tr "$WORK/system/screenshots"/$pattern | sed -n "${n}p"
            return 0
        fi
        sleep 0.05
    done
    fail "no file number $n like $pattern: $(ls -la "$WORK/system/screenshots" 2>&1)"
}

xdotool key --delay 80 minus minus equal
title_like '^Volume 9/10$' >/dev/null
for tries in $(seq 1 100); do
    grep -qx 'volume=9' "$WORK/system/leapforge.ini" 2>/dev/null && break
    sleep 0.05
done
grep -qx 'volume=9' "$WORK/system/leapforge.ini" || fail "leapforge.ini: $(cat "$WORK/system/leapforge.ini" 2>&1)"
title_like '^Leapforge$' >/dev/null  # two seconds later

xdotool key F12
plain=$(nth_file '[!.]*.png' 1)
name=$(basename "$plain")
[[ "$name" =~ ^leapforge-[0-9]{8}-[0-9]{6}-[0-9]{3}\.png$ ]] || fail "the picture is named $name"
title_like "^${name//./\\.}\$" >/dev/null
[ "$(identify -format '%wx%h' "$plain")" = "224x224" ] || fail "F12 saved $(identify -format '%wx%h' "$plain")"
xdotool key shift+F12
scaled=$(nth_file '[!.]*.png' 2)
[ "$(identify -format '%wx%h' "$scaled")" = "448x448" ] || fail "Shift+F12 saved $(identify -format '%wx%h' "$scaled")"

xdotool key F9
title=$(title_like '^Recording leapforge-[0-9]{8}-[0-9]{6}-[0-9]{3}\.gif$')
gif_name=${title#Recording }
sleep 1.5
xdotool key F9
title_like "^Saved ${gif_name//./\\.}\$" >/dev/null
gif="$WORK/system/screenshots/$gif_name"
[ -f "$gif" ] || fail "no $gif_name: $(ls -la "$WORK/system/screenshots")"
frames=$(identify "$gif" | wc -l)
[ "$frames" -ge 10 ] || fail "1.5 s of recording gave $frames frames"
[ "$(identify -format '%wx%h\n' "$gif" | sort -u)" = "224x224" ] || fail "the GIF's frames are not 224 x 224"
leftovers=$(find "$WORK/system/screenshots" -name '.*' | wc -l)
[ "$leftovers" -eq 0 ] || fail "temporaries left: $(ls -la "$WORK/system/screenshots")"

xdotool key alt+F4
for tries in $(seq 1 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
wait "$pid" || fail "the program did not end normally after the close request: $(cat "$WORK/log")"
# No key reached a menu that reads it: the cursor never left the first entry.
grep -v '"cursor": 0,' "$WORK/trace.jsonl" | grep -q '"cursor"' && fail "a comfort key moved the title menu's cursor"
echo "window_chrome: ok"
