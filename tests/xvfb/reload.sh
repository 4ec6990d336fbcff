#!/usr/bin/env bash
# F5 in the real window reloads the game from disk and starts a round: an author changes the map
# while the program runs, presses F5 and sees the new map.
source "$(dirname "$0")/common.bash" "$@"
start_xvfb
export SDL_AUDIODRIVER=dummy
mkdir -p "$WORK/system" "$WORK/game"
cp -r "$SOURCE_DIR/games/1-meadow/." "$WORK/game/"

"$PROGRAM" --system-dir "$WORK/system" --trace "$WORK/trace.jsonl" "$WORK/game/meadow.lfa" >"$WORK/log" 2>&1 &
pid=$!
PIDS+=($pid)
window=$(wait_for_window "$pid")
xdotool windowfocus --sync "$window"
wait_for_frame "$WORK/trace.jsonl" 120

last() { tail -1 "$WORK/trace.jsonl" | sed -n "s/.*\"$1\": \([0-9-]*\).*/\1/p"; }
frame() { last frame; }
# Waits for the n-th F12 picture and prints its path.
nth_shot() {
    local n=$1 tries count
    for tries in $(seq 1 100); do
        count=$(find "$WORK/system/screenshots" -name '[!.]*.png' 2>/dev/null | wc -l || true)
        if [ "$count" -ge "$n" ]; then
            ls -1tr "$WORK/system/screenshots"/*.png | sed -n "${n}p"
            return 0
        fi
        sleep 0.05
    done
    fail "F12 number $n saved no picture"
}
# F5, then the round's picture a few frames on.
reload_and_shoot() {
    local from
    from=$(frame)
    xdotool key F5
    for tries in $(seq 1 100); do
        [ "$(last mode)" = 3 ] && [ "$(frame)" -gt "$((from + 10))" ] && break
        sleep 0.05
    done
    [ "$(last mode)" = 3 ] || fail "F5 started no round: $(tail -1 "$WORK/trace.jsonl")"
    xdotool key F12
    nth_shot "$1" >/dev/null
}

[ "$(last mode)" = 1 ] || fail "the program did not start on the title menu"
reload_and_shoot 1
# Every empty cell of the map becomes a wall: the view fills with wall tiles.
python3 - "$WORK/game/meadow.lfa" <<'PY'
import sys
path = sys.argv[1]
lines = open(path, 'rb').read().split(b'\r\n')
for i in range(1, 13):
    cells = [lines[i][j:j + 2] for j in range(0, len(lines[i]), 2)]
    lines[i] = b''.join(b'02' if c == b'00' else c for c in cells)
open(path, 'wb').write(b'\r\n'.join(lines))
PY
reload_and_shoot 2
first=$(nth_shot 1)
second=$(nth_shot 2)
changed=$(compare -metric AE "$first" "$second" null: 2>&1 || true)
# The time and the animation differ by a few hundred pixels at most; the new walls by thousands.
[ "${changed%%.*}" -gt 10000 ] 2>/dev/null || fail "after the change and F5 only $changed pixels differ"

kill -TERM "$pid"
wait "$pid" || fail "the program did not end normally: $(cat "$WORK/log")"
echo "reload: ok"
