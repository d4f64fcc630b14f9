#!/bin/sh
# Installs Tolvane Grish for the current user, no root needed:
#   each plug-in bundle in lib/<format> -> ~/.<format> (VST3 -> ~/.vst3, LV2 -> ~/.lv2),
#   tolvane-grish (the Standalone), grish-render and tolvane-grish-uninstall -> ~/.local/bin
#   the manual -> ~/.local/share/tolvane-grish/manual (where the window's help finds it)
# Run it from the unpacked archive: sh install.sh
set -eu
here=$(cd "$(dirname "$0")" && pwd)

place() { # what, destination folder
    mkdir -p "$2"
    # A bundle is replaced whole, so no file of an older version stays in it.
    rm -rf "${2:?}/$(basename "$1")"
    cp -R "$1" "$2/"
    echo "  $2/$(basename "$1")"
}
echo "Installing Tolvane Grish:"
for format_dir in "$here"/lib/*/; do
    for bundle in "$format_dir"*; do
        place "$bundle" "$HOME/.$(basename "$format_dir")"
    done
done
place "$here/bin/tolvane-grish" "$HOME/.local/bin"
place "$here/bin/grish-render" "$HOME/.local/bin"
place "$here/share/tolvane-grish/manual" "$HOME/.local/share/tolvane-grish"
# The uninstaller stays available after the unpacked folder is gone.
mkdir -p "$HOME/.local/bin"
cp "$here/uninstall.sh" "$HOME/.local/bin/tolvane-grish-uninstall"
chmod 755 "$HOME/.local/bin/tolvane-grish-uninstall"
echo "  $HOME/.local/bin/tolvane-grish-uninstall (removes all of the above)"

case ":$PATH:" in
    *":$HOME/.local/bin:"*) ;;
    *) echo "Note: $HOME/.local/bin is not on your PATH; add it to run tolvane-grish and grish-render by name." ;;
esac
echo "Let your host rescan its plug-ins."
