#!/usr/bin/env bash
# --configure-keys in the real window: the keys typed for the eight prompts land in config.dat
# in their written form (Escape keeps a key), and the switches and the start-up game stay as
# they were. A quit request half-way leaves config.dat untouched.
source "$(dirname "$0")/common.bash" "$@"
start_xvfb
export SDL_AUDIODRIVER=dummy
mkdir -p "$WORK/system"
printf '#FALSE#,#TRUE#,32,88,37,39,40,38,81,82,"my game.lfa"\r\n' >"$WORK/system/config.dat"
cp "$WORK/system/config.dat" "$WORK/before.dat"

run_setup() {
    "$PROGRAM" --configure-keys --system-dir "$WORK/system" >"$WORK/log" 2>&1 &
    pid=$!
    PIDS+=($pid)
    window=$(wait_for_window "$pid")
    xdotool windowfocus --sync "$window"
}

wait_exit() {
    local tries
    for tries in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "the key set-up did not end: $(cat "$WORK/log")"
    wait "$pid" || fail "the key set-up failed: $(cat "$WORK/log")"
}

# Closed after two keys: nothing is written.
run_setup
xdotool key --delay 150 z x
kill -TERM "$pid"  # a quit request, as closing the window gives
wait_exit
cmp -s "$WORK/system/config.dat" "$WORK/before.dat" || fail "a set-up closed half-way changed config.dat"

# Jump z, Extra kept, Left a, Right d, Down s, Up w, Pause Shift (either side counts), Save F5.
run_setup
xdotool key --delay 150 z Escape a d s w Shift_L F5
wait_exit
printf '#FALSE#,#TRUE#,90,88,65,68,83,87,16,116,"my game.lfa"\r\n' >"$WORK/expected.dat"
cmp -s "$WORK/system/config.dat" "$WORK/expected.dat" ||
    fail "config.dat holds $(od -c "$WORK/system/config.dat"), expected $(od -c "$WORK/expected.dat")"
echo "configure_keys: ok"
