#!/usr/bin/env bash
# Cross-builds static libpng and libjpeg-turbo for 64-bit Windows from
# Debian's own source packages: Debian's JUCE has its bundled copies removed
# and Debian ships no MinGW build of either. Quick when already built.
# Usage: tools/build-windows-deps.sh [deps folder]
set -euo pipefail
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
deps_dir=${1:-${GRISH_WIN_DEPS_DIR:-"$HOME/.cache/tolvane-grish/win-deps"}}
prefix="$deps_dir/prefix"
toolchain="$source_dir/cmake/toolchains/x86_64-w64-mingw32.cmake"

# Pinned to versions whose every source file the archive still serves (a
# newer security upload may list files the mirror no longer has).
libpng_version=1.6.39-2+deb12u5
libjpeg_version=1:2.1.5-2
stamp="$prefix/.built-from"
wanted="libpng1.6=$libpng_version libjpeg-turbo=$libjpeg_version $(sha1sum "$toolchain" | cut -c1-12)"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ]; then
    exit 0
fi

rm -rf "$deps_dir/src" "$deps_dir/obj" "$prefix"
mkdir -p "$deps_dir/src" "$deps_dir/obj"
log="$deps_dir/apt-source.log"
if ! (cd "$deps_dir/src" && apt-get source -q "libpng1.6=$libpng_version" "libjpeg-turbo=$libjpeg_version") >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi

# On a shared machine, GRISH_BUILD_LOCK names a lock file that lets one
# heavy build run at a time.
heavy() { if [ -n "${GRISH_BUILD_LOCK:-}" ]; then flock "$GRISH_BUILD_LOCK" "$@"; else "$@"; fi; }
cross=(-G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain"
       -DGRISH_WINDOWS_DEPS="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix")
command -v ccache >/dev/null && cross+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache)

# zlib is Debian's static MinGW build (libz-mingw-w64-dev).
cmake -S "$deps_dir/src/libpng1.6-${libpng_version%%-*}" -B "$deps_dir/obj/libpng" "${cross[@]}" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DZLIB_USE_STATIC_LIBS=ON >/dev/null
heavy cmake --build "$deps_dir/obj/libpng" -j2 --target install >/dev/null

# No SIMD: it needs nasm, and the plug-in only decodes a few small pictures.
jpeg_src="$deps_dir/src/libjpeg-turbo-$(echo "$libjpeg_version" | sed -e 's/^[0-9]*://' -e 's/-[^-]*$//')"
cmake -S "$jpeg_src" -B "$deps_dir/obj/libjpeg" "${cross[@]}" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF >/dev/null
heavy cmake --build "$deps_dir/obj/libjpeg" -j2 --target install >/dev/null
# The framework defines JPEG_INTERNALS, so jpeglib.h pulls in jpegint.h,
# which the library's install leaves out.
cp "$jpeg_src/jpegint.h" "$prefix/include/"

echo "$wanted" >"$stamp"
echo "Image libraries for Windows in $prefix"
