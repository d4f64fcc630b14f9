#!/usr/bin/env bash
# Renders the engine's reference scenarios with the pinned engine, and
# compares long renders of that engine and of this checkout's (or of any
# commit's: GRISH_REFERENCE_COMMIT=<commit> tools/engine-reference.sh compare).
# Usage:
#   tools/engine-reference.sh write             regenerate tests/engine/reference/data
#   tools/engine-reference.sh compare [SECONDS] [SCENARIO...]
#                                               long renders of both engines, largest difference
# Needs only g++ (no CMake build folder); work files go to a temporary folder.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/.." && pwd)
# The engine the stored renders come from. First the engine before its inner
# loops were rewritten for speed (8b23524); re-pinned when the reverb lines
# and the tape's shaking took their sines a block at a time in lanes, which
# moved the whole chain's 60 s renders by at most 3.5e-5 (the front, up to
# DIGITAL, to the bit as before).
pinned=${GRISH_REFERENCE_COMMIT:-1f03dc9d6bcc4e2d0af0323696f832d83d20a0fe}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

scenario_dir="$source_dir/tests/engine/reference"
build_render() { # engine folder, program
    # Includes name their folder ("engine/EffectEngine.h"), so the engine's
    # parent comes first; the pinned engine's own bare includes still resolve
    # beside the including file.
    g++ -std=c++17 -O3 -DNDEBUG -I"$(dirname "$1")" -I"$1" -I"$source_dir" "$scenario_dir"/*.cpp "$1"/*.cpp -o "$2"
}

mkdir -p "$work/pinned"
git -C "$source_dir" archive "$pinned" engine | tar -x -C "$work/pinned"
build_render "$work/pinned/engine" "$work/render-pinned"

case "${1:-}" in
    write)
        "$work/render-pinned" write "$scenario_dir/data"
        echo "references written to $scenario_dir/data"
        ;;
    compare)
        seconds=${2:-60}
        shift $(($# >= 2 ? 2 : 1))
        scenarios=("$@")
        [ ${#scenarios[@]} -gt 0 ] || scenarios=(full-flux-44k-odd-calls defaults)
        build_render "$source_dir/engine" "$work/render-now"
        for name in "${scenarios[@]}"; do
            "$work/render-pinned" long "$name" "$seconds" "$work/pinned.f32"
            "$work/render-now" long "$name" "$seconds" "$work/now.f32"
            echo -n "$name, $seconds s: "
            "$work/render-now" diff "$work/pinned.f32" "$work/now.f32"
        done
        ;;
    *)
        sed -n '2,9p' "$0"
        exit 2
        ;;
esac
