#!/usr/bin/env bash
# Builds the three packages into dist/ (GRISH_DIST_DIR moves it):
#   tolvane-grish_<version>_amd64.deb              /usr/lib/vst3, /usr/lib/lv2, /usr/bin,
#                                                  the manual in /usr/share/tolvane-grish/manual
#   tolvane-grish-<version>-linux-x86_64.tar.gz    the same, with install.sh for a home
#   tolvane-grish-<version>-windows-x64.zip        the Windows VST3 bundle, the manual inside it
# and checks the .deb with lintian. The Linux packages come from the Linux
# build folder (only the plug-ins, the programs and the manual are built),
# the zip from the Windows build folder, which CI has built already
# (tools/build-windows.sh, quick when up to date). The manual's figures are
# drawn by the Linux programs, so the zip takes the Linux build's manual.
# Usage: tools/package.sh [--no-windows]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/.." && pwd)
build_dir=${GRISH_BUILD_DIR:-"$HOME/.cache/tolvane-grish/build"}
win_build_dir=${GRISH_WIN_BUILD_DIR:-"$HOME/.cache/tolvane-grish/build-windows"}
dist=${GRISH_DIST_DIR:-"$source_dir/dist"}
windows=1
[ "${1:-}" = "--no-windows" ] && windows=0
source "$here/build-common.sh"

bash "$here/setup-debian.sh" --packaging
configure_build "$source_dir" "$build_dir" -DCMAKE_BUILD_TYPE=Release
run_build "$build_dir" "${product_targets[@]}" grish-manual
if [ $windows = 1 ]; then
    GRISH_WIN_BUILD_DIR="$win_build_dir" bash "$here/build-windows.sh" -DGRISH_MANUAL_DIR="$build_dir/manual" >/dev/null
fi

# CPack stages in a folder of its own; only the packages move to dist/.
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
pack() { # build folder, generator
    # Under the build lock, so no build rewrites a file while it is copied.
    with_build_lock cpack --config "$1/CPackConfig.cmake" -G "$2" -B "$stage" >"$stage/cpack-$2.log" 2>&1 ||
        { cat "$stage/cpack-$2.log"; echo "package.sh: cpack -G $2 failed" >&2; exit 1; }
}
pack "$build_dir" DEB
pack "$build_dir" TGZ
[ $windows = 1 ] && pack "$win_build_dir" ZIP

mkdir -p "$dist"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
# Packages of an earlier version stay; those of this one are replaced.
rm -f "$dist"/tolvane-grish[-_]"$version"[-_]*
mv "$stage"/tolvane-grish* "$dist/"

deb="$dist/tolvane-grish_${version}_amd64.deb"
echo "lintian $(basename "$deb"):"
# Errors fail the run; the warnings that remain are explained in
# packaging/README.md.
lintian --fail-on error --tag-display-limit 0 "$deb" >"$stage/lintian.txt" 2>&1 || lintian_failed=1
grep -v "root privileges" "$stage/lintian.txt" | sed 's/^/  /' || echo "  (nothing to report)"
[ -z "${lintian_failed:-}" ] || { echo "package.sh: lintian found errors" >&2; exit 1; }
echo "Packages in $dist:"
(cd "$dist" && ls -l tolvane-grish[-_]"$version"[-_]* | awk '{ printf "  %-48s %6.1f MB\n", $NF, $5 / 1048576 }')
