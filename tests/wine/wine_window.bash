# Sourced by the Wine window tests after tests/xvfb/common.bash: waits for the program (pid $1)
# to show its window under Wine, whose first start in a fresh prefix takes many seconds, and
# prints the window's id.
wait_for_wine_window() {
    local pid=$1 tries window=""
    for tries in $(seq 1 600); do
        window=$(xdotool search --onlyvisible --name '^Leapforge$' 2>/dev/null | head -1 || true)
        [ -n "$window" ] && { echo "$window"; return 0; }
        kill -0 "$pid" 2>/dev/null || fail "the program ended before its window opened: $(cat "$WORK/log")"
        sleep 0.1
    done
    fail "no Leapforge window appeared"
}
