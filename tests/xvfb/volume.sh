#!/usr/bin/env bash
# `-` and `=` step the volume and show it in the title; the level is kept in system/leapforge.ini
# and read at the next start. When `-` is one of the eight configured keys it stays that key only.
source "$(dirname "$0")/common.bash" "$@"
start_xvfb
export SDL_AUDIODRIVER=dummy
mkdir -p "$WORK/system"

# Starts the program, presses the keys $@ and quits; the last title it showed goes to $WORK/title.
run_with_keys() {
    rm -f "$WORK/trace.jsonl"
    "$PROGRAM" --system-dir "$WORK/system" --trace "$WORK/trace.jsonl" >"$WORK/log" 2>&1 &
    local pid=$! key
    PIDS+=($pid)
    window=$(wait_for_window "$pid")
    xdotool windowfocus --sync "$window"
    wait_for_frame "$WORK/trace.jsonl" 20
    for key in "$@"; do xdotool key "$key"; sleep 0.1; done
    sleep 0.2
    xdotool getwindowname "$window" >"$WORK/title"
    kill -TERM "$pid"
    wait "$pid" || fail "the program did not end normally: $(cat "$WORK/log")"
}

run_with_keys equal minus minus minus
[ "$(cat "$WORK/title")" = "Volume 7/10" ] || fail "after = - - - the title is '$(cat "$WORK/title")'"
grep -qx 'volume=7' "$WORK/system/leapforge.ini" || fail "leapforge.ini: $(cat "$WORK/system/leapforge.ini")"
run_with_keys minus
[ "$(cat "$WORK/title")" = "Volume 6/10" ] || fail "the level was not kept: '$(cat "$WORK/title")'"

# `-` (189) as the jump key: it no longer changes the volume.
printf '#TRUE#,#TRUE#,189,88,37,39,40,38,81,82,""\r\n' >"$WORK/system/config.dat"
run_with_keys minus
[ "$(cat "$WORK/title")" = "Leapforge" ] || fail "with - as a game key the title is '$(cat "$WORK/title")'"
grep -qx 'volume=6' "$WORK/system/leapforge.ini" || fail "leapforge.ini: $(cat "$WORK/system/leapforge.ini")"
echo "volume: ok"
