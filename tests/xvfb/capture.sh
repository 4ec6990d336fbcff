#!/usr/bin/env bash
# F9 records the presented pictures as an animated GIF in system/screenshots, F9 again finishes
# it; the title says "Recording NAME", then "Saved NAME". Decoded with our own decoder, every
# frame is one the program drew (the title menu repeats every 32 frames: its own --screenshot of
# 32 consecutive frames), and the delays keep the game's time: a frame that starts T turns after
# the first shows the picture T frames later. Quitting while recording finishes the file.
source "$(dirname "$0")/common.bash" "$@"
start_xvfb
export SDL_AUDIODRIVER=dummy
GIF_FRAMES="$(dirname "$PROGRAM")/leapforge_gif_frames"
mkdir -p "$WORK/system" "$WORK/decoded" "$WORK/decoded2"
shots=()
for frame in $(seq 40 71); do shots+=(--screenshot "$frame:$WORK/frame$frame.png"); done
"$PROGRAM" --scale 2 --system-dir "$WORK/system" --trace "$WORK/trace.jsonl" "${shots[@]}" >"$WORK/log" 2>&1 &
pid=$!
PIDS+=($pid)
window=$(wait_for_window "$pid")
xdotool windowfocus --sync "$window"
wait_for_frame "$WORK/trace.jsonl" 72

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

xdotool key F9
title=$(title_like '^Recording leapforge-[0-9]{8}-[0-9]{6}-[0-9]{3}\.gif$')
name=${title#Recording }
sleep 1.5
xdotool key F9
title_like "^Saved ${name//./\\.}\$" >/dev/null
gif="$WORK/system/screenshots/$name"
[ -f "$gif" ] || fail "no $name: $(ls -la "$WORK/system/screenshots")"
"$GIF_FRAMES" "$gif" "$WORK/decoded" >"$WORK/delays" || fail "our decoder cannot read $name"
count=$(wc -l <"$WORK/delays")
[ "$count" -ge 10 ] || fail "1.5 s of recording gave $count frames"
# Another decoder (ImageMagick's) reads the same frames.
[ "$(identify "$gif" | wc -l)" = "$count" ] || fail "ImageMagick reads $(identify "$gif" | wc -l) frames of $count"

# Each decoded frame's pixel signature must be one of the drawn frames', at the turn its delays say.
python3 - "$WORK" <<'PY' || fail "the recorded frames are not the frames drawn, in time"
import subprocess, sys
work = sys.argv[1]
def signature(path):
    return subprocess.run(["identify", "-format", "%#", path], capture_output=True, text=True, check=True).stdout
drawn = {signature(f"{work}/frame{f}.png"): f % 32 for f in range(40, 72)}
delays = [int(line.split()[1]) for line in open(f"{work}/delays")]
elapsed, first = 0, None
for i, delay in enumerate(delays):
    turn = next(t for t in range(10**6) if t * 5 // 2 >= elapsed)
    assert turn * 5 // 2 == elapsed, f"frame {i} starts at {elapsed} cs, no turn's start"
    phase = drawn.get(signature(f"{work}/decoded/frame{i}.png"))
    assert phase is not None, f"frame {i} is none of the drawn frames"
    if first is None:
        first = phase
    assert phase == (first + turn) % 32, f"frame {i} at turn {turn} shows phase {phase}, not {(first + turn) % 32}"
    elapsed += delay
PY

# Quitting while recording finishes the second file under its name; no temporary stays.
xdotool key F9
title=$(title_like '^Recording leapforge-.*\.gif$')
second=${title#Recording }
sleep 0.5
kill -TERM "$pid"
wait "$pid" || fail "the program did not end normally: $(cat "$WORK/log")"
"$GIF_FRAMES" "$WORK/system/screenshots/$second" "$WORK/decoded2" >/dev/null || fail "quitting left no readable $second"
leftovers=$(find "$WORK/system/screenshots" -name '.*' | wc -l)
[ "$leftovers" -eq 0 ] || fail "temporaries left: $(ls -la "$WORK/system/screenshots")"
echo "capture: ok"
