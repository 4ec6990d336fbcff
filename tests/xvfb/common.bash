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

# Starts Xvfb on a display it picks itself as free (-displayfd) and exports DISPLAY.
start_xvfb() {
    local numberFile="$WORK/xvfb.display" tries number
    : >"$numberFile"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$numberFile" >"$WORK/xvfb.log" 2>&1 &
    PIDS+=($!)
    # The number is written once the server accepts connections.
    for tries in $(seq 1 200); do
        number=$(head -1 "$numberFile")
        if [[ $number =~ ^[0-9]+$ ]]; then
            export DISPLAY=":$number"
            xdpyinfo >/dev/null 2>&1 && return 0
        fi
        sleep 0.05
    done
    fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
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
        kill -0 "$pid" 2>/dev/null || fail "the program ended before its window appeared: $(cat "$WORK/log" 2>/dev/null)"
        sleep 0.1
    done
    fail "no Leapforge window appeared in 60 s (load $(cut -d' ' -f1-3 /proc/loadavg)): $(cat "$WORK/log" 2>/dev/null)"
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
