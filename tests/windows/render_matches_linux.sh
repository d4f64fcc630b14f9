#!/usr/bin/env bash
# The Windows and Linux builds of the same sources, given the same input and
# settings, must write the same audio within float rounding (the two C
# runtimes' maths functions may differ in the last bit).
# Usage: render_matches_linux.sh <linux grish-render> <tolerance> <command running the Windows grish-render...>
set -u
here=$(cd "$(dirname "$0")" && pwd)
linux_render="$1"
tolerance="$2"
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0

compare() { # name, grish-render arguments...
    local name="$1"
    shift
    if ! "$linux_render" "$@" -o "$name-linux.wav" >/dev/null; then
        echo "FAIL: $name: the Linux render failed"
        failed=1
        return
    fi
    # Relative names: the Windows program sees this folder as its working
    # folder on Wine's drive Z:.
    if ! "${windows_render[@]}" "$@" -o "$name-windows.wav" >/dev/null; then
        echo "FAIL: $name: the Windows render failed"
        failed=1
        return
    fi
    echo -n "$name: "
    python3 "$here/compare_wav.py" "$name-linux.wav" "$name-windows.wav" "$tolerance" || failed=1
}
windows_render=("$@")

# Every module at its defaults over the built-in demo.
compare defaults --seconds 4
# Every module pushed hard, with drift, an odd block size and another rate.
compare pushed --seconds 3 --tail 1 --rate 44100 --block 7 \
    --set disType=Fold --set disAmt=80 --set noiseType=VHS --set noiseAmt=60 --set digAmt=70 \
    --set wobAmt=80 --set magDropouts=80 --set spaceDecay=90 --set noiseFlux=60 --set wobFlux=60 \
    --set magFlux=60 --set digFlux=60 --set width=150 --set eqTone=40
# DISTORT's HQ, Fold driven hard (its oversampled sine is the engine's own).
compare hq --seconds 3 --set disHq=on --set disType=Fold --set disAmt=90 --block 100
# A WAV file in (the Linux result above), so reading goes through both too.
compare from-file defaults-linux.wav --set disType=Diode --set noiseType=Dust --set spaceOn=off --block 333

exit $failed
