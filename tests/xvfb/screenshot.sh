#!/usr/bin/env bash
# F12 saves the picture under system/screenshots, named by date and time, and the title shows the
# name for a while. The title menu's picture repeats every 32 frames, so the saved picture must
# equal one of 32 consecutive frames the program drew (its own --screenshot of them). Shift+F12
# saves at the window's scale.
source "$(dirname "$0")/common.bash" "$@"
start_xvfb
export SDL_AUDIODRIVER=dummy
mkdir -p "$WORK/system"
shots=()
for frame in $(seq 40 71); do shots+=(--screenshot "$frame:$WORK/frame$frame.png"); done
"$PROGRAM" --scale 2 --system-dir "$WORK/system" --trace "$WORK/trace.jsonl" "${shots[@]}" >"$WORK/log" 2>&1 &
pid=$!
PIDS+=($pid)
window=$(wait_for_window "$pid")
xdotool windowfocus --sync "$window"
wait_for_frame "$WORK/trace.jsonl" 72

# Waits for the n-th picture in system/screenshots and prints its path.
nth_shot() {
    local n=$1 tries
    for tries in $(seq 1 100); do
        local count
        # Pictures are written under a hidden name and renamed when complete: count only finished ones.
        count=$(find "$WORK/system/screenshots" -name '[!.]*.png' 2>/dev/null | wc -l)
        if [ "$count" -ge "$n" ]; then
            ls -1tr "$WORK/system/screenshots"/*.png | sed -n "${n}p"
            return 0
        fi
        sleep 0.05
    done
    fail "F12 number $n saved no picture: $(ls -la "$WORK/system" 2>&1)"
}

# The saved picture ($1, brought down to 224 x 224) must be one of the frames drawn.
matches_a_frame() {
    local frame diff
    convert "$1" -sample 224x224 "$WORK/compare.png"
    for frame in $(seq 40 71); do
        diff=$(compare -metric AE "$WORK/compare.png" "$WORK/frame$frame.png" null: 2>&1 || true)
        [ "$diff" = "0" ] && return 0
    done
    return 1
}

xdotool key F12
plain=$(nth_shot 1)
name=$(basename "$plain")
[[ "$name" =~ ^leapforge-[0-9]{8}-[0-9]{6}-[0-9]{3}\.png$ ]] || fail "the picture is named $name"
# First the title, which shows the name for two seconds only.
title=""
for tries in $(seq 1 40); do
    title=$(xdotool getwindowname "$window")
    [ "$title" = "$name" ] && break
    sleep 0.05
done
[ "$title" = "$name" ] || fail "after F12 the title is '$title', not the file name"
for tries in $(seq 1 100); do
    title=$(xdotool getwindowname "$window")
    [ "$title" = "Leapforge" ] && break
    sleep 0.1
done
[ "$title" = "Leapforge" ] || fail "the title still shows '$title' long after the screenshot"
[ "$(identify -format '%wx%h' "$plain")" = "224x224" ] || fail "F12 saved $(identify -format '%wx%h' "$plain")"
matches_a_frame "$plain" || fail "the F12 picture is none of the frames drawn"

xdotool key shift+F12
scaled=$(nth_shot 2)
[ "$scaled" != "$plain" ] || fail "Shift+F12 overwrote the first picture"
[ "$(identify -format '%wx%h' "$scaled")" = "448x448" ] ||
    fail "Shift+F12 at scale 2 saved $(identify -format '%wx%h' "$scaled")"
matches_a_frame "$scaled" || fail "the Shift+F12 picture is none of the frames drawn"

kill -TERM "$pid"
wait "$pid" || fail "the program did not end normally: $(cat "$WORK/log")"
echo "screenshot: ok"
