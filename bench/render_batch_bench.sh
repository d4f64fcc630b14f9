#!/usr/bin/env bash
# grish-render over a library: 200 ten-second stereo files at 48 kHz through
# the default settings, on 1 core, 2 cores and every core this process may
# use (each run pinned with taskset, so -j follows the affinity mask), as WAV
# and as FLAC both ways; then the planning of 100,000 files. Not a test:
# it takes a few minutes and wants a quiet machine.
# Usage: bench/render_batch_bench.sh [grish-render] [files]
set -euo pipefail
render=${1:-"${GRISH_BUILD_DIR:-$HOME/.cache/tolvane-grish/build}/tools/grish-render"}
files=${2:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cores=$(nproc) # the affinity mask of this shell

# The library: the demo groove at ten seconds in a few variants, copied,
# as 24-bit WAV and as 24-bit FLAC holding the very same samples.
mkdir -p "$work/seeds" "$work/wav" "$work/flac"
types=(Tube Tape Diode Fold)
for v in 0 1 2 3; do
    "$render" --seconds 10 --set inGain=$((v * -3)) --set disType=${types[$v]} -q -o "$work/seeds/seed-$v.wav"
done
for format in wav flac; do
    "$render" -r "$work/seeds" -O "$work/seeds-$format" --format "$format" -q
    for i in $(seq -w 1 "$files"); do
        cp "$work/seeds-$format/seed-$((10#$i % 4)).$format" "$work/$format/take-$i.$format"
    done
done
audio=$((files * 10))

row() { # label, cpu list, input folder, format
    local label=$1 cpus=$2 input=$3 format=$4 out="$work/out-$RANDOM"
    local stats
    stats=$( { /usr/bin/time -f "%e %M" taskset -c "$cpus" "$render" -r "$input" -O "$out" --format "$format" -q; } 2>&1)
    rm -rf "$out"
    local seconds=${stats% *} kb=${stats#* }
    local workers=$(( $(echo "$cpus" | tr ',' '\n' | awk -F- '{ n += (NF == 2 ? $2 - $1 + 1 : 1) } END { print n }') ))
    awk -v l="$label" -v s="$seconds" -v a="$audio" -v w="$workers" -v kb="$kb" \
        'BEGIN { printf "%-22s %3d  %7.2f s  %6.0fx  %6.0fx  %6.0f MB\n", l, w, s, a / s, a / s / w, kb / 1024 }'
    echo "$seconds" >"$work/last"
}

echo "grish-render over $files ten-second stereo 48 kHz files ($audio s of audio), default settings"
printf "%-22s %3s  %9s  %7s  %7s  %9s\n" "run" "-j" "wall" "total" "per core" "peak RSS"
last_core=$((cores - 1))
row "WAV, 1 core" 0 "$work/wav" wav
one=$(cat "$work/last")
row "WAV, 2 cores" 0-1 "$work/wav" wav
two=$(cat "$work/last")
row "WAV, $cores cores" "0-$last_core" "$work/wav" wav
all=$(cat "$work/last")
row "FLAC, 1 core" 0 "$work/flac" flac
flac_one=$(cat "$work/last")
row "FLAC, $cores cores" "0-$last_core" "$work/flac" flac
awk -v one="$one" -v two="$two" -v all="$all" -v n="$cores" -v flac="$flac_one" 'BEGIN {
    printf "scaling: 2 cores %.2f x 2 x one core, %d cores %.2f x %d x one core (target 0.8)\n",
        one / two / 2, n, one / all / n, n
    printf "FLAC both ways on one core: %.0f %% slower than WAV (target 10)\n", (flac / one - 1) * 100 }'

# Planning a huge list starts at once, in memory that does not grow with
# the audio: 100,000 names, nothing rendered.
mkdir -p "$work/many"
(cd "$work/many" && seq -f "f%06g.wav" 1 100000 | xargs touch)
/usr/bin/time -f "planning 100,000 files (--dry-run): %e s, peak RSS %M KB" \
    "$render" -r "$work/many" -O "$work/many-out" --dry-run -q
