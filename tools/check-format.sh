#!/usr/bin/env bash
# Fails when a C++ source of ours drifts from the repository's .clang-format.
# Pinned to Debian 12's clang-format 14: another version formats a few
# constructs differently. `--fix` rewrites the files instead.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$here/.."
formatter=clang-format-14
command -v "$formatter" >/dev/null || { echo "$formatter missing: run tools/setup-debian.sh"; exit 1; }
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -d '' sources < <(git ls-files -z -co --exclude-standard -- '*.h' '*.cpp')
else
    mapfile -d '' sources < <(find . -path ./tests/fuzz/seeds -prune -o \( -name '*.h' -o -name '*.cpp' \) -print0)
fi
if [ "${1:-}" = --fix ]; then
    "$formatter" -i "${sources[@]}"
elif ! "$formatter" --dry-run -Werror "${sources[@]}"; then
    echo "Formatting differs from .clang-format (above); bash tools/check-format.sh --fix mends it."
    exit 1
fi
