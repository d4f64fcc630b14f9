#!/usr/bin/env bash
# Installs the Debian 12 packages for the Windows x64 cross build and its
# Wine-hosted tests, and makes Debian's source packages reachable for
# `apt-get source` (libpng and libjpeg-turbo have no MinGW package).
# Quick when everything is already there.
set -euo pipefail

packages=(
    cmake ninja-build ccache dpkg-dev
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    libz-mingw-w64-dev           # static zlib for MinGW
    juce-modules-source          # the same JUCE 7.0.5 the Linux build uses
    libgtest-dev                 # GoogleTest sources, compiled again for Windows
    wine wine64                  # runs the Windows test programs
    xvfb xauth fonts-dejavu-core # a display for the editor test
)

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

# A deb-src entry for every Debian deb entry this machine already has, so the
# source packages come from the same archive (and snapshot) as the binaries.
src_dir=/etc/apt/sources.list.d
need_update=0
if ! grep -rqs -E '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list "$src_dir"/; then
    for f in "$src_dir"/*.sources; do
        [ -f "$f" ] && grep -q '^Types:.*\bdeb\b' "$f" || continue
        sed -e 's/^Types:.*/Types: deb-src/' "$f" | "${sudo_cmd[@]}" tee "$src_dir/src-$(basename "$f")" >/dev/null
    done
    if [ -f /etc/apt/sources.list ]; then
        sed -n -e 's/^deb /deb-src /p' /etc/apt/sources.list |
            "${sudo_cmd[@]}" tee "$src_dir/src-sources.list" >/dev/null
    fi
    need_update=1
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] || [ $need_update -eq 1 ]; then
    "${sudo_cmd[@]}" apt-get update -q
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
