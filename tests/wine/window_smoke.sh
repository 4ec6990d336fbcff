#!/usr/bin/env bash
# The Windows program's window under Wine on a private X server: it opens at the default scale,
# shows the title screen's pictures pixel for pixel (compared with the program's own screenshots),
# a key pressed in it moves the title menu's cursor, and a close request (Alt+F4, which Windows
# turns into the close box's WM_CLOSE) ends the program with status 0; its sound commands are the
# ones the Linux build sends for the same turns.
# Usage: window_smoke.sh LEAPFORGE_EXE SOURCE_DIR WINE WINEPREFIX
for tool in Xvfb xdotool import convert compare; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
source "$(dirname "$0")/../xvfb/common.bash" "$1" "$2"
source "$(dirname "$0")/wine_window.bash"
WINE=$3
export WINEPREFIX=$4 WINEDEBUG=-all
start_xvfb

mkdir -p "$WORK/system"
shots=()
for frame in $(seq 40 400); do shots+=(--screenshot "$frame:Z:$WORK/frame$frame.png"); done
"$WINE" "$PROGRAM" --system-dir "Z:$WORK/system" --trace "Z:$WORK/trace.jsonl" --sound-log "Z:$WORK/sound.log" \
    --frames 4000 "${shots[@]}" \
    >"$WORK/log" 2>&1 &
pid=$!
PIDS+=($pid)

window=$(wait_for_wine_window "$pid")
geometry=$(xwininfo -id "$window")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
[ "$width" = 448 ] && [ "$height" = 448 ] || fail "the window is ${width}x${height}, expected 448 square (scale 2)"

wait_for_frame "$WORK/trace.jsonl" 48  # past the start-up hold of keys that are already down
[ -f "$WORK/frame40.png" ] || fail "no screenshot of the title screen was written"
import -window "$window" "$WORK/window.png"
convert "$WORK/window.png" -sample 224x224 "$WORK/window-224.png"
match=""
for shot in "$WORK"/frame*.png; do
    diff=$(compare -metric AE "$WORK/window-224.png" "$shot" null: 2>&1 || true)
    if [ "$diff" = "0" ]; then match=$shot; break; fi
done
[ -n "$match" ] || fail "the window shows no picture the program drew"
echo "the window shows $(basename "$match")"

cursor() { tail -1 "$WORK/trace.jsonl" | sed -n 's/.*"cursor": \([0-9-]*\).*/\1/p'; }
[ "$(cursor)" = 0 ] || fail "the cursor starts at $(cursor)"
xdotool windowfocus --sync "$window"
xdotool key --delay 60 Down
for tries in $(seq 1 100); do
    [ "$(cursor)" != 0 ] && break
    sleep 0.05
done
[ "$(cursor)" -gt 0 ] || fail "after Down the cursor is $(cursor)"

xdotool key alt+F4
for tries in $(seq 1 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end after the close request"
wait "$pid" || fail "the program did not end normally after the close request: $(cat "$WORK/log")"
last=$(tail -1 "$WORK/trace.jsonl" | sed -n 's/.*"frame": \([0-9]*\),.*/\1/p')
[ "$last" -lt 3999 ] || fail "the program ran to --frames instead of closing"
# The sound commands, as the Linux build sends them for the same turns: the menu sounds opened at
# start, the select sound when the cursor moved, every alias closed by the quit sequence (the turn
# after the last one traced).
moved=$(grep -m1 -v '"cursor": 0,' "$WORK/trace.jsonl" | sed -n 's/.*"frame": \([0-9]*\),.*/\1/p')
{
    printf '0\topen "Z:%s/system/select.wav" alias SFX_SystemMenuSelect\n' "$WORK"
    printf '0\topen "Z:%s/system/ok.wav" alias SFX_SystemMenuAccept\n' "$WORK"
    printf '%s\tplay SFX_SystemMenuSelect from 0\n' "$moved"
    for alias in SFX_Jump SFX_Enemy SFX_Clear SFX_GameOver BGM_Game SFX_Select SFX_Accept SFX_SystemMenuSelect \
        SFX_SystemMenuAccept; do
        printf '%s\tclose %s\n' "$((last + 1))" "$alias"
    done
} >"$WORK/sound.expected"
cmp -s "$WORK/sound.expected" "$WORK/sound.log" ||
    fail "the sound commands differ: $(diff "$WORK/sound.expected" "$WORK/sound.log")"
echo "window_smoke: ok"
