#!/usr/bin/env bash
# The Windows program's game pad under Wine on a private X server, through the stub XInput
# (tests/windows/xinput_stub.c) laid beside a copy of the program as xinput1_4.dll, where the
# program's own lookup finds it. The pad is plugged in after the start, while the window does not
# have the focus: d-pad down moves the title menu's cursor and up moves it back, the left shoulder
# steps the volume down through the window chrome, and pulling the pad out is no failure.
# Usage: gamepad.sh LEAPFORGE_EXE SOURCE_DIR WINE WINEPREFIX XINPUT_STUB_DLL
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
source "$(dirname "$0")/../xvfb/common.bash" "$1" "$2"
source "$(dirname "$0")/wine_window.bash"
WINE=$3
export WINEPREFIX=$4 WINEDEBUG=-all
# Wine's own xinput1_4 would come first otherwise.
export WINEDLLOVERRIDES="xinput1_4=n"
STATES="$WORK/pad.txt"
export LEAPFORGE_XINPUT_STATES="Z:$STATES"
start_xvfb

mkdir -p "$WORK/bin" "$WORK/system"
cp "$PROGRAM" "$WORK/bin/leapforge.exe"
cp "$5" "$WORK/bin/xinput1_4.dll"
"$WINE" "$WORK/bin/leapforge.exe" --system-dir "Z:$WORK/system" --trace "Z:$WORK/trace.jsonl" --frames 8000 \
    >"$WORK/log" 2>&1 &
pid=$!
PIDS+=($pid)

window=$(wait_for_wine_window "$pid")
wait_for_frame "$WORK/trace.jsonl" 48

cursor() { tail -1 "$WORK/trace.jsonl" | sed -n 's/.*"cursor": \([0-9-]*\).*/\1/p'; }
# Sets the pad's state (XInput's button mask in hex, the left stick), or unplugs it with "none".
pad() {
    if [ "$1" = none ]; then rm -f "$STATES"; else echo "$1 0 0" >"$STATES.new" && mv "$STATES.new" "$STATES"; fi
}
# Waits until the cursor satisfies the test $1 (e.g. "-gt 0").
cursor_becomes() {
    local tries
    for tries in $(seq 1 100); do
        [ "$(cursor)" $1 ] && return 0
        sleep 0.05
    done
    fail "the cursor is $(cursor), not $1"
}
title_like() {
    local tries title=""
    for tries in $(seq 1 100); do
        title=$(xdotool getwindowname "$window")
        [[ "$title" =~ $1 ]] && return 0
        sleep 0.05
    done
    fail "the title is '$title', not like $1"
}

[ "$(cursor)" = 0 ] || fail "the cursor starts at $(cursor)"
# The window minimised, without the focus: XInput reads the pad all the same.
xdotool windowminimize --sync "$window" 2>/dev/null || true
pad 0000  # plugged in, nothing pressed; an empty slot is asked about once a second
sleep 1.5
pad 0002  # d-pad down
cursor_becomes "-gt 0"
pad 0000
sleep 0.3
pad 0001  # d-pad up
cursor_becomes "-eq 0"
pad 0000
pad 0100  # left shoulder
title_like '^Volume 9/10$'
pad none
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "the program ended when the pad was pulled out: $(cat "$WORK/log")"

xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key alt+F4
for tries in $(seq 1 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
wait "$pid" || fail "the program did not end normally after the close request: $(cat "$WORK/log")"
echo "gamepad: ok"
