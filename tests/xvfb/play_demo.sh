#!/usr/bin/env bash
# The first demo game played in the real window with keys sent through XTEST: "Start" in the title
# menu, run right, jump over the hazards, the wall and the walkers, reach the goal, "Return Main"
# in the end menu, and back in the title menu the window is closed; the settings file is written.
# A driver reads the trace turn by turn and presses the keys a player would; a round lost to a
# bouncer or a walker is restarted with "ReStart" (up to ten rounds).
# The driver reacts to the trace in real time; a sanitizer build runs too slowly for its timing.
if [ -n "${LEAPFORGE_SANITIZED:-}" ]; then
    echo "play_demo: skipped in the sanitizer build (real-time driver)"
    exit 77
fi
source "$(dirname "$0")/common.bash" "$@"
start_xvfb
mkdir -p "$WORK/system"
export SDL_AUDIODRIVER=dummy
trace="$WORK/trace.jsonl"

"$PROGRAM" --seed 1 --system-dir "$WORK/system" --trace "$trace" "$SOURCE_DIR/games/1-meadow/meadow.lfa" \
    >"$WORK/log" 2>&1 &
pid=$!
PIDS+=($pid)
window=$(wait_for_window "$pid")
xdotool windowfocus --sync "$window"
wait_for_frame "$trace" 110

python3 - "$trace" <<'EOF' || fail "the demo was not played through: $(tail -3 "$trace")"
import ctypes, json, sys, time

trace = sys.argv[1]
# Keys go straight through the XTEST extension: a process per key (xdotool) costs a frame or two
# on a busy machine, enough to run into a walker.
xlib = ctypes.CDLL("libX11.so.6")
xtest = ctypes.CDLL("libXtst.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XStringToKeysym.restype = ctypes.c_ulong
xlib.XStringToKeysym.argtypes = [ctypes.c_char_p]
xlib.XKeysymToKeycode.restype = ctypes.c_ubyte
xlib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
xlib.XFlush.argtypes = [ctypes.c_void_p]
xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
display = xlib.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
# Left edges of what stands in the way on the ground row: the hazard cells and the wall.
STATIC = [512, 608, 800]
pos = 0


def key(action, name):
    code = xlib.XKeysymToKeycode(display, xlib.XStringToKeysym(name.encode()))
    if not code or not xtest.XTestFakeKeyEvent(display, code, action == "keydown", 0):
        sys.exit("cannot send %s %s" % (action, name))
    xlib.XFlush(display)


def turns():
    """New turns of the trace since the last call."""
    global pos
    with open(trace) as f:
        f.seek(pos)
        data = f.read()
    complete = data[: data.rfind("\n") + 1]
    pos += len(complete.encode())
    return [json.loads(line) for line in complete.splitlines() if '"mode"' in line]


def wait_for(predicate, seconds):
    end = time.time() + seconds
    while time.time() < end:
        for t in turns():
            if predicate(t):
                return t
        time.sleep(0.01)
    sys.exit("timed out at %s" % last)


def tap(name):
    key("keydown", name)
    time.sleep(0.12)
    key("keyup", name)


last = None
tap("space")  # "Start"
wait_for(lambda t: t["mode"] == 3, 5)
for round_number in range(10):
    running = False
    jump_until = 0
    outcome = None
    deadline = time.time() + 60
    while outcome is None and time.time() < deadline:
        for t in turns():
            last = t
            if t["mode"] in (4, 5, 6, 7, 8, 9):
                outcome = t["mode"]
                break
            x, front = t["x"], t["x"] + 32
            # A bouncer low down just ahead: wait on the ground until it has gone.
            wait = not t["air"] and any(-40 <= b[0] - x <= 110 and b[1] > 120 for b in t["bouncers"] if b[2])
            if wait == running:
                key("keyup" if wait else "keydown", "Right")
                running = not wait
            walkers = [w[0] for w in t["walkers"] if w[2] == 1 and abs(w[1] - t["y"]) < 32]
            if (running and not t["air"] and time.time() > jump_until
                    and (any(20 <= s - front <= 44 for s in STATIC) or any(16 <= s - front <= 64 for s in walkers))):
                key("keydown", "space")
                jump_until = time.time() + 0.15
        if jump_until and time.time() > jump_until:
            key("keyup", "space")
            jump_until = 0
        time.sleep(0.005)
    key("keyup", "Right")
    key("keyup", "space")
    if outcome is None:
        sys.exit("the round did not end: %s" % last)
    print("round %d ended in mode %d at x %d" % (round_number + 1, outcome, last["x"]))
    # The end menu takes keys from 51 frames after its start (81 after a clear's entry).
    entry = wait_for(lambda t: t["mode"] in (7, 8, 9), 5)
    start = entry["frame"] + (30 if entry["mode"] == 7 else 0)
    wait_for(lambda t: t["frame"] > start + 55, 10)
    if entry["mode"] == 7:
        tap("Down")  # "Load" is skipped: the clear deleted any save
        wait_for(lambda t: t["cursor"] == 2, 5)
        tap("space")  # "Return Main"
        wait_for(lambda t: t["mode"] == 1 and t["cursor"] == 0, 5)
        sys.exit(0)
    tap("space")  # "ReStart"
    wait_for(lambda t: t["mode"] == 3, 5)
sys.exit("no round reached the goal")
EOF

sleep 0.3
kill -TERM "$pid"  # the session's close request, as the window manager's close sends it to SDL
for tries in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
wait "$pid" || fail "the program did not end normally: $(cat "$WORK/log")"
printf '#TRUE#,#TRUE#,32,88,37,39,40,38,81,82,""\r\n' >"$WORK/expected"
cmp -s "$WORK/expected" "$WORK/system/config.dat" || fail "config.dat holds: $(cat -A "$WORK/system/config.dat" 2>&1)"
echo "play_demo: ok"
