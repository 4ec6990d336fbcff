#!/usr/bin/env bash
# Files dropped onto the real window by the XDND protocol (tests/xvfb/xdnd_drop.cpp, as a file
# manager drops them): a folder opens its first .lfa on the title menu, a file opens itself, and
# the title screen then shows the game (window title and picture). A drop during a round is ignored.
source "$(dirname "$0")/common.bash" "$@"
[ -x "${XDND_DROP:-}" ] || fail "no XDND drop helper (XDND_DROP=${XDND_DROP:-})"
start_xvfb
export SDL_AUDIODRIVER=dummy
mkdir -p "$WORK/system" "$WORK/Two Games"
# A folder with two games: the first by name opens.
cp -r "$SOURCE_DIR/games/3-tower/." "$WORK/Two Games/"
mv "$WORK/Two Games/tower.lfa" "$WORK/Two Games/a-tower.lfa"
cp "$SOURCE_DIR/games/1-meadow/meadow.lfa" "$WORK/Two Games/b-meadow.lfa"

"$PROGRAM" --system-dir "$WORK/system" --trace "$WORK/trace.jsonl" >"$WORK/log" 2>&1 &
pid=$!
PIDS+=($pid)
window=$(wait_for_window "$pid")
xdotool windowfocus --sync "$window"
wait_for_frame "$WORK/trace.jsonl" 20

last() { tail -1 "$WORK/trace.jsonl" | sed -n "s/.*\"$1\": \([0-9-]*\).*/\1/p"; }
wait_for_title() {
    local tries
    for tries in $(seq 1 100); do
        [ "$(xdotool getwindowname "$window")" = "$1" ] && return 0
        sleep 0.05
    done
    fail "the window is titled '$(xdotool getwindowname "$window")', not '$1' ($2)"
}
# The picture as the window shows it, at the window's scale.
grab() { import -window "$window" "$1" 2>/dev/null || fail "cannot grab the window"; }

grab "$WORK/before.png"
"$XDND_DROP" "$window" "$WORK/Two Games" || fail "the folder drop was not taken"
wait_for_title "Tower Climb" "after dropping a folder"
[ "$(last loaded)" = 1 ] && [ "$(last mode)" = 1 ] || fail "after the drop: $(tail -1 "$WORK/trace.jsonl")"
sleep 0.3
grab "$WORK/after.png"
[ "$(compare -metric AE "$WORK/before.png" "$WORK/after.png" null: 2>&1 || true)" != 0 ] ||
    fail "the title screen looks as it did before the drop"

"$XDND_DROP" "$window" "$SOURCE_DIR/games/1-meadow/meadow.lfa" || fail "the file drop was not taken"
wait_for_title "Meadow Run" "after dropping a file"

# Start a round ("Start" takes the jump key's release), then drop: the round goes on.
xdotool key --delay 80 space
for tries in $(seq 1 100); do
    [ "$(last mode)" = 3 ] && break
    sleep 0.05
done
[ "$(last mode)" = 3 ] || fail "Space did not start a round: $(tail -1 "$WORK/trace.jsonl")"
"$XDND_DROP" "$window" "$WORK/Two Games/a-tower.lfa" || fail "the drop during play was not taken"
sleep 0.5
[ "$(xdotool getwindowname "$window")" = "Meadow Run" ] || fail "a drop during play opened a game"
[ "$(last mode)" = 3 ] || fail "a drop during play left the round: $(tail -1 "$WORK/trace.jsonl")"

kill -TERM "$pid"
wait "$pid" || fail "the program did not end normally: $(cat "$WORK/log")"
echo "drop: ok"
