#!/usr/bin/env bash
# Reference-picture cases: runs each case under cases/ headless and compares its screenshots
# exactly with the stored frame-<F>.png pictures.
#
#   run_cases.sh LEAPFORGE PICTURES_DIR OUTPUT_DIR [--rebaseline] [CASE...]
#
# On a mismatch the actual picture and a difference image go to OUTPUT_DIR/<case>/ and the run
# fails. --rebaseline stores the actual pictures as the new references instead (run it on purpose,
# then look at the pictures before committing them).
set -u

if [ $# -lt 3 ]; then
    echo "usage: $0 LEAPFORGE PICTURES_DIR OUTPUT_DIR [--rebaseline] [CASE...]" >&2
    exit 2
fi
program=$(realpath "$1")
pictures=$(realpath "$2")
output=$3
shift 3
rebaseline=0
selected=()
for arg in "$@"; do
    case $arg in
        --rebaseline) rebaseline=1 ;;
        *) selected+=("$arg") ;;
    esac
done
repo=$(realpath "$pictures/../..")
compare="$pictures/compare.py"
mkdir -p "$output"
output=$(realpath "$output")

# Reads KEY=VALUE from a case file; the value may be empty.
setting() {
    sed -n "s/^$1=//p" "$2" | tail -n 1
}

failures=0
cases=0
for dir in "$pictures"/cases/*/; do
    name=$(basename "$dir")
    if [ ${#selected[@]} -gt 0 ] && ! printf '%s\n' "${selected[@]}" | grep -qx "$name"; then
        continue
    fi
    cases=$((cases + 1))
    caseFile="$dir/case.txt"
    if [ ! -f "$caseFile" ]; then
        echo "FAIL $name: no case.txt"
        failures=$((failures + 1))
        continue
    fi
    game=$(setting game "$caseFile")
    frames=$(setting frames "$caseFile")
    shots=$(setting shots "$caseFile")
    extra=$(setting args "$caseFile")
    boxes=$(setting dialogs "$caseFile")

    work=$(mktemp -d)
    mkdir -p "$work/system" "$work/shots"
    args=(--headless --seed 1 --system-dir "$work/system" --frames "$frames")
    [ -f "$dir/keys.txt" ] && args+=(--input "$dir/keys.txt")
    for frame in $shots; do
        args+=(--screenshot "$frame:$work/shots/frame-$frame.png")
    done
    for box in $boxes; do
        args+=(--dialog-shot "$box:$work/shots/dialog-$box.png")
    done
    # Extra arguments are split on blanks; none of ours need quoting.
    # shellcheck disable=SC2206
    [ -n "$extra" ] && args+=($extra)
    [ -n "$game" ] && args+=("$repo/$game")

    rm -rf "${output:?}/$name"
    if ! (cd "$work" && "$program" "${args[@]}") >"$work/program.log" 2>&1; then
        echo "FAIL $name: the program failed"
        sed 's/^/    /' "$work/program.log"
        failures=$((failures + 1))
        rm -rf "$work"
        continue
    fi

    ok=1
    pictures_of_case=()
    for frame in $shots; do pictures_of_case+=("frame-$frame"); done
    for box in $boxes; do pictures_of_case+=("dialog-$box"); done
    for picture in "${pictures_of_case[@]}"; do
        actual="$work/shots/$picture.png"
        reference="$dir/$picture.png"
        if [ ! -f "$actual" ]; then
            echo "FAIL $name: no $picture.png was saved"
            ok=0
            continue
        fi
        if [ $rebaseline -eq 1 ]; then
            cp "$actual" "$reference"
            echo "STORED $name $picture"
            continue
        fi
        if [ ! -f "$reference" ]; then
            echo "FAIL $name: no reference $picture.png (make one with --rebaseline)"
            mkdir -p "$output/$name"
            cp "$actual" "$output/$name/"
            ok=0
            continue
        fi
        mkdir -p "$output/$name"
        python3 "$compare" "$reference" "$actual" "$output/$name/$picture.diff.png" >"$work/compare.log" 2>&1
        status=$?
        if [ $status -ne 0 ]; then
            cp "$actual" "$output/$name/$picture.png"
            echo "FAIL $name $picture: $(cat "$work/compare.log")"
            echo "    actual: $output/$name/$picture.png"
            [ -f "$output/$name/$picture.diff.png" ] && echo "    difference: $output/$name/$picture.diff.png"
            ok=0
        fi
    done
    rmdir "$output/$name" 2>/dev/null
    if [ $ok -eq 1 ]; then
        [ $rebaseline -eq 0 ] && echo "ok   $name"
    else
        failures=$((failures + 1))
    fi
    rm -rf "$work"
done

if [ $cases -eq 0 ]; then
    echo "no cases found under $pictures/cases"
    exit 1
fi
echo "$cases case(s), $failures failed"
[ $failures -eq 0 ]
