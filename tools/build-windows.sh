#!/usr/bin/env bash
# Cross-builds the Windows x64 VST3 (and its Windows test programs) from the
# same sources as the Linux build, on Debian 12 with MinGW-w64.
# Usage: tools/build-windows.sh [extra cmake -D options]
# The bundle lands in <build>/plugin/TolvaneGrish_artefacts/Release/VST3/.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/.." && pwd)
build_dir=${GRISH_WIN_BUILD_DIR:-"$HOME/.cache/tolvane-grish/build-windows"}
deps_dir=${GRISH_WIN_DEPS_DIR:-"$HOME/.cache/tolvane-grish/win-deps"}

bash "$here/setup-windows.sh"
bash "$here/build-windows-deps.sh" "$deps_dir"

# A build folder configured from another checkout cannot be reused as is.
cache="$build_dir/CMakeCache.txt"
if [ -f "$cache" ] && ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$source_dir" "$cache"; then
    rm -rf "$cache" "$build_dir/CMakeFiles"
fi

# Debian's JUCE package is a host package: name its CMake folder, since a
# cross build does not search the host's library folders.
juce_config=$(ls /usr/lib/*/cmake/JUCE-*/JUCEConfig.cmake | head -n 1)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/toolchains/x86_64-w64-mingw32.cmake" \
    -DGRISH_WINDOWS_DEPS="$deps_dir/prefix" -DJUCE_DIR="$(dirname "$juce_config")" \
    -DGRISH_BUILD_BENCHMARKS=OFF "${launcher[@]}" "$@" >/dev/null

# On a shared machine, GRISH_BUILD_LOCK names a lock file that lets one
# heavy build run at a time.
lock=()
[ -n "${GRISH_BUILD_LOCK:-}" ] && lock=(flock "$GRISH_BUILD_LOCK")
"${lock[@]}" cmake --build "$build_dir" -j"$(nproc)"
echo "Windows VST3: $build_dir/plugin/TolvaneGrish_artefacts/Release/VST3/Tolvane Grish.vst3"
