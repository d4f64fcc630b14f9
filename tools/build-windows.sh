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
source "$here/build-common.sh"

bash "$here/setup-windows.sh"
bash "$here/build-windows-deps.sh" "$deps_dir"

# Debian's JUCE package is a host package: name its CMake folder, since a
# cross build does not search the host's library folders.
juce_config=$(ls /usr/lib/*/cmake/JUCE-*/JUCEConfig.cmake | head -n 1)
configure_build "$source_dir" "$build_dir" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/toolchains/x86_64-w64-mingw32.cmake" \
    -DGRISH_WINDOWS_DEPS="$deps_dir/prefix" -DJUCE_DIR="$(dirname "$juce_config")" \
    -DGRISH_BUILD_BENCHMARKS=OFF "$@"
run_build "$build_dir"
echo "Windows VST3: $build_dir/plugin/TolvaneGrish_artefacts/Release/VST3/Tolvane Grish.vst3"
