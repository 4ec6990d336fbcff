# Shared by the Xvfb test scripts: a private X server, a scratch directory, cleanup on exit.
# Usage: source common.bash "$@"   (argv: program path, source dir)
# KEEP_SHOTS=DIR keeps the scratch directory of a failed run (and the dialog screenshots) in DIR.
set -euo pipefail
PROGRAM=$1
SOURCE_DIR=$2
WORK=$(mktemp -d "${TMPDIR:-/tmp}/leapforge-xvfb.XXXXXX")
PIDS=()
# X11 and audio drivers that SDL loads and unloads at run time leave allocations behind whose
# modules are gone by exit; leak reports of them are noise here (the unit tests keep leak checks).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

cleanup() {
    local pid
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    [ -n "${KEEP_SHOTS:-}" ] && cp -r "$WORK" "$KEEP_SHOTS/failed-work" 2>/dev/null
    echo "FAIL: $*" >&2
    exit 1
}

# Starts Xvfb on a free display derived from our process id and exports DISPLAY.
start_xvfb() {
    local display=$((100 + $$ % 800)) tries
    for tries in $(seq 1 50); do
        if [ ! -e "/tmp/.X${display}-lock" ] && [ ! -e "/tmp/.X11-unix/X${display}" ]; then break; fi
        display=$((display + 1))
    done
    Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
    PIDS+=($!)
    export DISPLAY=":$display"
    for tries in $(seq 1 100); do
        xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    fail "Xvfb did not start on $DISPLAY: $(cat "$WORK/xvfb.log")"
}

# Waits for the visible window of process $1 (found by its pid: a loaded game retitles it).
wait_for_window() {
    local pid=$1 tries id
    # Generous: a sanitizer build on a busy two-core machine can take many seconds to start.
    for tries in $(seq 1 600); do
        id=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    fail "no Leapforge window appeared"
}

# Waits until the trace file has a turn of at least frame $2.
wait_for_frame() {
    local trace=$1 frame=$2 tries
    for tries in $(seq 1 1200); do
        if [ -f "$trace" ] && grep -q "\"frame\": $frame," "$trace"; then return 0; fi
        sleep 0.05
    done
    fail "the program did not reach frame $frame"
}
