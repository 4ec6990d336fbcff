#!/usr/bin/env bash
# Boxes drawn in the real window: the start-up information box of "/develop" holds the loop
# until Enter, and the title menu's "Open" shows the built-in file chooser, which Escape cancels.
source "$(dirname "$0")/common.bash" "$@"
start_xvfb
mkdir -p "$WORK/system"
export SDL_AUDIODRIVER=dummy LEAPFORGE_FILE_CHOOSER=builtin
trace="$WORK/trace.jsonl"

"$PROGRAM" --system-dir "$WORK/system" --trace "$trace" /develop >"$WORK/log" 2>&1 &
pid=$!
PIDS+=($pid)
window=$(wait_for_window "$pid")
xdotool windowfocus --sync "$window"
sleep 0.5
grep -q '"box": {"caption": "Leapforge' "$trace" || fail "no start-up box was shown"
grep -q '"mode"' "$trace" && fail "the frame loop ran while the box was open"
import -window "$window" "$WORK/box.png"
colours=$(identify -format '%k' "$WORK/box.png")
[ "$colours" -gt 4 ] || fail "the window shows no box (only $colours colours)"

xdotool key Return
wait_for_frame "$trace" 20

# "Open" is item 2; Down skips "Load" while there is no save. Space accepts on release.
for tries in $(seq 1 5); do
    tail -1 "$trace" | grep -q '"cursor": 2,' && break
    xdotool key Down
    sleep 0.4
done
tail -1 "$trace" | grep -q '"cursor": 2,' || fail "the cursor did not reach \"Open\""
xdotool key --delay 80 space
for tries in $(seq 1 100); do
    grep -q '"box": {"caption": "ゲームを開く"' "$trace" && break
    sleep 0.05
done
grep -q '"box": {"caption": "ゲームを開く"' "$trace" || fail "the open-file dialog was not shown"
sleep 0.3
frames_open=$(grep -c '"mode"' "$trace")
sleep 0.5
[ "$(grep -c '"mode"' "$trace")" = "$frames_open" ] || fail "the frame loop ran while the chooser was open"
import -window "$window" "$WORK/chooser.png"
xdotool key Escape
wait_for_frame "$trace" $(( $(tail -1 "$trace" | sed -n 's/.*"frame": \([0-9]*\).*/\1/p') + 10 ))
tail -1 "$trace" | grep -q '"mode": 1, "failed": false, "loaded": 0' || fail "cancelling did not leave the title menu as it was"

kill -TERM "$pid"
for tries in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
wait "$pid" || fail "the program did not end normally: $(cat "$WORK/log")"
[ -n "${KEEP_SHOTS:-}" ] && cp "$WORK/box.png" "$WORK/chooser.png" "$KEEP_SHOTS/"
echo "dialogs: ok"
