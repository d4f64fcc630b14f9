#!/usr/bin/env bash
# Cross-builds the Windows x64 VST3 and runs its tests under Wine in a virtual
# display: the DLL's imports and exports, the host-level checks against the
# Windows bundle, and a comparison of rendered audio with the Linux build.
# Usage: tools/test-windows.sh [ctest options]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export GRISH_BUILD_DIR=${GRISH_BUILD_DIR:-"$HOME/.cache/tolvane-grish/build"}
export GRISH_WIN_BUILD_DIR=${GRISH_WIN_BUILD_DIR:-"$HOME/.cache/tolvane-grish/build-windows"}

# The Linux render tool, up to date with these sources, is the reference the
# Windows one is compared with (quick when tools/test.sh has just built it).
bash "$here/setup-debian.sh"
bash "$here/build.sh"
bash "$here/build-windows.sh" -DGRISH_LINUX_RENDER="$GRISH_BUILD_DIR/tools/grish-render"

# Creating the Wine prefix is slow, and done once per build folder.
bash "$here/wine-run.sh" "$GRISH_WIN_BUILD_DIR/wineprefix"
cd "$GRISH_WIN_BUILD_DIR"
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j1 "$@"
