#!/usr/bin/env bash
# The real window: its size at each scale, and that what it shows is the screen buffer pixel for pixel,
# scaled by whole pixels (the window is compared with the program's own screenshots of the frames).
source "$(dirname "$0")/common.bash" "$@"
start_xvfb
export SDL_AUDIODRIVER=dummy
game="$SOURCE_DIR/games/1-meadow/meadow.lfa"

for scale in 1 3; do
    out="$WORK/scale$scale"
    mkdir -p "$out/system"
    shots=()
    for frame in $(seq 100 260); do shots+=(--screenshot "$frame:$out/frame$frame.png"); done
    # Long enough (15 s) for the window to be found on a slow machine.
    "$PROGRAM" --scale "$scale" --frames 600 --seed 1 --system-dir "$out/system" --trace "$out/trace.jsonl" \
        "${shots[@]}" --play "$game" >"$out/log" 2>&1 &
    pid=$!
    PIDS+=($pid)
    window=$(wait_for_window "$pid")

    geometry=$(xwininfo -id "$window")
    width=$(awk '/Width:/ {print $2}' <<<"$geometry")
    height=$(awk '/Height:/ {print $2}' <<<"$geometry")
    [ "$width" = $((224 * scale)) ] && [ "$height" = $((224 * scale)) ] ||
        fail "scale $scale: window is ${width}x${height}, expected $((224 * scale)) square"

    wait_for_frame "$out/trace.jsonl" 130
    import -window "$window" "$out/window1.png"
    sleep 0.5
    import -window "$window" "$out/window2.png"
    wait "$pid" || fail "scale $scale: the program failed: $(cat "$out/log")"

    # Each window picture, brought back to 224 x 224, must equal one of the frames exactly.
    for shot in window1 window2; do
        convert "$out/$shot.png" -sample 224x224 "$out/$shot-224.png"
        match=""
        for frame in $(seq 100 260); do
            [ -f "$out/frame$frame.png" ] || continue
            diff=$(compare -metric AE "$out/$shot-224.png" "$out/frame$frame.png" null: 2>&1 || true)
            if [ "$diff" = "0" ]; then match=$frame; break; fi
        done
        [ -n "$match" ] || fail "scale $scale: $shot shows no frame the program drew"
        echo "scale $scale: $shot shows frame $match"
        eval "match_$shot=$match"
    done
    # The picture moves: the two window pictures are different frames of a changing view.
    diff=$(compare -metric AE "$out/window1-224.png" "$out/window2-224.png" null: 2>&1 || true)
    [ "$diff" != "0" ] || fail "scale $scale: the window picture did not change (frames $match_window1, $match_window2)"
done
echo "window: ok"
