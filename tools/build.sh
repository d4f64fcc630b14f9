#!/usr/bin/env bash
# Configures and builds everything (plug-in formats, render tool, tests,
# benchmark) into a build folder outside the source tree.
# Usage: tools/build.sh [extra cmake -D options]
set -euo pipefail
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${GRISH_BUILD_DIR:-"$HOME/.cache/tolvane-grish/build"}

# A build folder configured from another checkout cannot be reused as is.
cache="$build_dir/CMakeCache.txt"
if [ -f "$cache" ] && ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$source_dir" "$cache"; then
    rm -rf "$cache" "$build_dir/CMakeFiles"
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" "$@" >/dev/null
# On a shared machine, GRISH_BUILD_LOCK names a lock file that lets one
# heavy build run at a time.
lock=()
[ -n "${GRISH_BUILD_LOCK:-}" ] && lock=(flock "$GRISH_BUILD_LOCK")
"${lock[@]}" cmake --build "$build_dir" -j"$(nproc)"
