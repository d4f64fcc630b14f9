#!/usr/bin/env bash
# Installs Tolvane Grish for the current user, no root needed:
#   each plug-in bundle -> ~/.<format> (VST3 -> ~/.vst3, LV2 -> ~/.lv2),
#   tolvane-grish and grish-render -> ~/.local/bin
#   the manual -> ~/.local/share/tolvane-grish/manual
# Builds first (tools/build.sh and the manual) unless --no-build is given.
# Usage: tools/install-user.sh [--no-build]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build_dir=${GRISH_BUILD_DIR:-"$HOME/.cache/tolvane-grish/build"}

if [ "${1:-}" != "--no-build" ]; then
    GRISH_BUILD_DIR="$build_dir" bash "$here/build.sh"
    source "$here/build-common.sh"
    run_build "$build_dir" grish-manual >/dev/null
fi
if [ ! -f "$build_dir/cmake_install.cmake" ]; then
    echo "install-user.sh: no build in $build_dir (run without --no-build, or set GRISH_BUILD_DIR)" >&2
    exit 1
fi

# The project's own install rules write into a staging prefix; from there the
# files move to the folders hosts and the shell search in a home directory.
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cmake --install "$build_dir" --prefix "$stage" >/dev/null

place() { # staged folder, destination folder
    local from="$1" to="$2"
    [ -d "$from" ] || return 0
    mkdir -p "$to"
    for item in "$from"/*; do
        # Replace a bundle whole, so no file of an older version stays in it.
        rm -rf "${to:?}/$(basename "$item")"
        cp -R "$item" "$to/"
        echo "  $to/$(basename "$item")"
    done
}
echo "Installed:"
for format_dir in "$stage"/lib/*/; do
    place "${format_dir%/}" "$HOME/.$(basename "$format_dir")"
done
place "$stage/bin" "$HOME/.local/bin"
place "$stage/share/tolvane-grish" "$HOME/.local/share/tolvane-grish"

case ":$PATH:" in
    *":$HOME/.local/bin:"*) ;;
    *) echo "Note: $HOME/.local/bin is not on your PATH; add it to run tolvane-grish and grish-render by name." ;;
esac
