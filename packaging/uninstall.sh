#!/bin/sh
# Removes what install.sh installed, and nothing else: the bundles, the two
# programs, the manual and this uninstaller. A plug-in folder, ~/.local/bin or
# ~/.local/share/tolvane-grish left empty goes too; anything else in them
# stays.
set -eu
removed=0
for item in@GRISH_USER_BUNDLES@ \
    "$HOME/.local/bin/tolvane-grish" "$HOME/.local/bin/grish-render" \
    "$HOME/.local/share/tolvane-grish/manual" "$HOME/.local/bin/tolvane-grish-uninstall"; do
    if [ -e "$item" ] || [ -L "$item" ]; then
        rm -rf "$item"
        echo "  removed $item"
        removed=1
    fi
    dir=$(dirname "$item")
    [ -d "$dir" ] && rmdir "$dir" 2>/dev/null || true
done
[ "$removed" = 1 ] || echo "Tolvane Grish was not installed in $HOME."
