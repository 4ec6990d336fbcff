#!/usr/bin/env bash
# Keys pressed in the real window reach the key query: Down moves the title menu's cursor, and
# its menu sound comes out of the audio device (SDL's disk driver writes what it is given).
# A quit request (SIGTERM, as the session ending sends) goes through the close interception: the
# program ends normally and writes its settings.
source "$(dirname "$0")/common.bash" "$@"
start_xvfb
mkdir -p "$WORK/system"
cp "$SOURCE_DIR/games/2-caverns/select.wav" "$WORK/system/select.wav"
cp "$SOURCE_DIR/games/2-caverns/ok.wav" "$WORK/system/ok.wav"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/audio.raw"

"$PROGRAM" --system-dir "$WORK/system" --trace "$WORK/trace.jsonl" --sound-log "$WORK/sound.log" \
    >"$WORK/log" 2>&1 &
pid=$!
PIDS+=($pid)
window=$(wait_for_window "$pid")
[ "$(xdotool getwindowname "$window")" = "Leapforge" ] || fail "the window is titled $(xdotool getwindowname "$window")"
xdotool windowfocus --sync "$window"
wait_for_frame "$WORK/trace.jsonl" 20  # past the start-up hold of keys that are already down

cursor() { tail -1 "$WORK/trace.jsonl" | sed -n 's/.*"cursor": \([0-9-]*\).*/\1/p'; }
[ "$(cursor)" = 0 ] || fail "the cursor starts at $(cursor)"
# Each Down moves the cursor on (the title menu skips "Load" while there is no save).
previous=0
for press in 1 2; do
    xdotool key --delay 60 Down
    for tries in $(seq 1 100); do
        [ "$(cursor)" != "$previous" ] && break
        sleep 0.05
    done
    now=$(cursor)
    [ "$now" -gt "$previous" ] || fail "after Down number $press the cursor is $now (was $previous)"
    previous=$now
done
grep -q "play SFX_SystemMenuSelect from 0" "$WORK/sound.log" || fail "no menu sound was sent"

kill -TERM "$pid"
for tries in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end after a quit request"
wait "$pid" || fail "the program did not end normally after a quit request: $(cat "$WORK/log")"
[ -f "$WORK/system/config.dat" ] || fail "the settings were not written at quit"

# The disk driver's samples: 16-bit stereo; some must be loud.
python3 - "$WORK/audio.raw" <<'PY' || fail "the menu sound did not reach the audio device"
import struct, sys
data = open(sys.argv[1], "rb").read()
samples = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
loudest = max((abs(s) for s in samples), default=0)
print("loudest sample", loudest)
sys.exit(0 if loudest > 500 else 1)
PY
echo "keys: ok"
