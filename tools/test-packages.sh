#!/usr/bin/env bash
# CI, after the other stages: makes the packages (tools/package.sh) and tests
# them as users get them.
# Each must carry the manual, in English and Spanish, with its figures.
#  .deb     installed with apt; the VST3 host test loads the installed VST3
#           from /usr/lib/vst3 and the LV2 host test the installed LV2; the
#           installed grish-render and Standalone run; while it is installed,
#           the host tests of the build still load the build's own bundles;
#           then it is purged and nothing of it may be left. The purge runs
#           whatever happens (the CI machine is reused).
#  tarball  unpacked, install.sh into a throw-away home, the installed bundles
#           loaded by the host test, then the uninstaller leaves the home empty.
#  zip      unpacked, and the bundle in it loaded by the Windows host test
#           under Wine.
# A few host-test cases per copy, not the whole suite: these check the copy,
# the suite has checked the code.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/.." && pwd)
export GRISH_BUILD_DIR=${GRISH_BUILD_DIR:-"$HOME/.cache/tolvane-grish/build"}
export GRISH_WIN_BUILD_DIR=${GRISH_WIN_BUILD_DIR:-"$HOME/.cache/tolvane-grish/build-windows"}
build_dir=$GRISH_BUILD_DIR
win_build_dir=$GRISH_WIN_BUILD_DIR
dist=${GRISH_DIST_DIR:-"$source_dir/dist"}
export GRISH_DIST_DIR=$dist
source "$here/build-common.sh"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

bash "$here/package.sh"
run_build "$build_dir" host_tests
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
deb="$dist/tolvane-grish_${version}_amd64.deb"
tarball="$dist/tolvane-grish-${version}-linux-x86_64.tar.gz"
zip="$dist/tolvane-grish-${version}-windows-x64.zip"
uri=https://tolvane.audio/plugins/grish
# The build's bundles, by folder name (vst3, lv2): each is in every package.
mapfile -t bundle_folders < <(grep -vx Standalone "$build_dir/formats.txt" | tr '[:upper:]' '[:lower:]')

# The manual's pages and a figure each page shows, relative to its folder.
manual_files=(index.html es/index.html manual.css figures/editor-en.png figures/editor-es.png figures/hq-alias.svg)
has_manual() { # folder
    local f
    for f in "${manual_files[@]}"; do
        [ -s "$1/$f" ] || { echo "missing: $1/$f"; return 1; }
    done
}

work=$(mktemp -d)
failed=0
check() { # description, command...: runs it, keeps its output for a failure
    local what=$1
    shift
    if "$@" >"$work/out.txt" 2>&1; then
        echo "  ok    $what"
    else
        echo "  FAIL  $what"
        sed 's/^/        /' "$work/out.txt" | tail -n 40
        failed=1
    fi
}
# The host test cases run against each copy, and the path each loaded.
host_cases='Vst3Host.DescribesThePlugin:Vst3Host.ProcessesBlocksOfAnySizeWithSensibleOutput:Vst3Host.StateSavedByOneInstanceRestoresInAnother:Lv2Host.*'
host_test() { # VST3 bundle, LV2 bundle (empty: the build's own), binaries expected to be loaded
    GRISH_TEST_VST3_BUNDLE="$1" GRISH_TEST_LV2_BUNDLE="$2" xvfb-run -a -s "-screen 0 1280x800x24" \
        "$build_dir/tests/host/host_tests" --gtest_filter="$host_cases" >"$work/host.txt" 2>&1 ||
        { cat "$work/host.txt"; return 1; }
    grep -qxF "[ host     ] VST3 loaded from $3" "$work/host.txt" &&
        grep -qxF "[ host     ] LV2 loaded from $4" "$work/host.txt" ||
        { cat "$work/host.txt"; echo "expected $3 and $4"; return 1; }
}
renders() { # grish-render: its version and a short demo
    [ "$("$1" --version)" = "grish-render $version" ] || { echo "version: $("$1" --version)"; return 1; }
    "$1" --seconds 1 -q -o "$work/demo.wav" && head -c 4 "$work/demo.wav" | grep -q RIFF
}

echo "Package: $(basename "$deb")"
purge() {
    if dpkg-query -W -f='${Status}' tolvane-grish 2>/dev/null | grep -qv "not-installed"; then
        "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q tolvane-grish >/dev/null
    fi
}
cleanup() {
    purge
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP # a stopped run purges too
purge # left by a run that was killed
installed() { # the package's files, as the host tests expect them
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$deb" &&
        dpkg-query -L tolvane-grish >"$work/deb-files.txt" || return 1
    local expected=(/usr/bin/tolvane-grish /usr/bin/grish-render
        /usr/share/applications/tolvane-grish.desktop /usr/share/doc/tolvane-grish/copyright) folder f
    for f in "${manual_files[@]}"; do
        expected+=("/usr/share/tolvane-grish/manual/$f")
    done
    for folder in "${bundle_folders[@]}"; do
        expected+=("/usr/lib/$folder/Tolvane Grish.$folder")
    done
    for f in "${expected[@]}"; do
        [ -e "$f" ] || { echo "missing: $f"; return 1; }
    done
}
check "installs with apt" installed
artefacts="$build_dir/plugin/TolvaneGrish_artefacts/Release"
check "the host tests load the installed VST3 and LV2" host_test \
    "/usr/lib/vst3/Tolvane Grish.vst3" "/usr/lib/lv2/Tolvane Grish.lv2" \
    "/usr/lib/vst3/Tolvane Grish.vst3/Contents/x86_64-linux/Tolvane Grish.so" \
    "/usr/lib/lv2/Tolvane Grish.lv2/libTolvane Grish.so"
check "the installed LV2 reads cleanly in lilv" bash "$source_dir/tests/host/lv2_manifest_test.sh" \
    "/usr/lib/lv2/Tolvane Grish.lv2" "$uri"
check "the installed grish-render runs" renders /usr/bin/grish-render
check "the installed Standalone starts" bash "$source_dir/tests/tools/standalone_test.sh" /usr/bin/tolvane-grish
# With the package installed, the build's own tests still test the build.
check "with it installed, the host tests load the build's bundles" host_test "" "" \
    "$(realpath "$artefacts/VST3/Tolvane Grish.vst3/Contents/x86_64-linux/Tolvane Grish.so")" \
    "$(realpath "$artefacts/LV2/Tolvane Grish.lv2/libTolvane Grish.so")"
check "with it installed, the build's LV2 reads cleanly in lilv" bash "$source_dir/tests/host/lv2_manifest_test.sh" \
    "$artefacts/LV2/Tolvane Grish.lv2" "$uri"
purged() {
    purge
    if dpkg-query -W -f='${Status}' tolvane-grish 2>/dev/null | grep -qv "not-installed"; then
        echo "still known to dpkg: $(dpkg-query -W -f='${Status}' tolvane-grish)"
        return 1
    fi
    local left=0
    while IFS= read -r path; do
        # Folders the package shares with others (/usr/bin, /usr/share/doc, ...) stay.
        if [ -e "$path" ] && { [ ! -d "$path" ] || [[ "$path" == *[Tt]olvane* ]]; }; then
            echo "left behind: $path"
            left=1
        fi
    done <"$work/deb-files.txt"
    return $left
}
check "purges without a trace" purged

echo "Package: $(basename "$tarball")"
home="$work/home"
mkdir -p "$home" "$work/unpacked"
top="$work/unpacked/tolvane-grish-${version}-linux-x86_64"
check "unpacks and installs into a home" bash -c 'tar -xzf "$1" -C "$2" && HOME="$3" sh "$4/install.sh"' _ \
    "$tarball" "$work/unpacked" "$home" "$top"
check "the tarball holds the manual beside what it installs" has_manual "$top/share/tolvane-grish/manual"
check "the manual lands in the home" has_manual "$home/.local/share/tolvane-grish/manual"
check "every bundle lands in the home" bash -c 'for f in "${@:2}"; do
    [ -d "$1/.$f/Tolvane Grish.$f" ] || { echo "missing: $1/.$f/Tolvane Grish.$f"; exit 1; }; done' _ \
    "$home" "${bundle_folders[@]}"
check "the host tests load the bundles in the home" host_test \
    "$home/.vst3/Tolvane Grish.vst3" "$home/.lv2/Tolvane Grish.lv2" \
    "$home/.vst3/Tolvane Grish.vst3/Contents/x86_64-linux/Tolvane Grish.so" \
    "$home/.lv2/Tolvane Grish.lv2/libTolvane Grish.so"
check "grish-render in the home runs" renders "$home/.local/bin/grish-render"
uninstalled() {
    HOME="$home" "$home/.local/bin/tolvane-grish-uninstall" || return 1
    local left
    left=$(find "$home" -mindepth 1 ! -type d)
    [ -z "$left" ] || { echo "left behind: $left"; return 1; }
}
check "the uninstaller removes all of it" uninstalled

echo "Package: $(basename "$zip")"
zip_top="$work/zip/tolvane-grish-${version}-windows-x64"
zip_layout() {
    unzip -q "$zip" -d "$work/zip" || return 1
    for f in "Tolvane Grish.vst3/Contents/x86_64-win/Tolvane Grish.vst3" README.txt LICENSE.txt OFL.txt COPYRIGHT.txt \
        licenses/libpng.txt; do
        [ -f "$zip_top/$f" ] || { echo "missing in the zip: $f"; return 1; }
    done
}
check "holds the bundle, a read-me and the licences" zip_layout
check "holds the manual inside the bundle" has_manual "$zip_top/Tolvane Grish.vst3/Contents/Resources/manual"
wine_host_test() {
    GRISH_TEST_VST3_BUNDLE="$zip_top/Tolvane Grish.vst3" xvfb-run -a -s "-screen 0 1280x800x24" \
        bash "$here/wine-run.sh" "$win_build_dir/wineprefix" "$win_build_dir/tests/host/host_tests.exe" \
        --gtest_filter='Vst3Host.DescribesThePlugin:Vst3Host.ProcessesBlocksOfAnySizeWithSensibleOutput' \
        >"$work/wine.txt" 2>&1 || { cat "$work/wine.txt"; return 1; }
    local dll="Z:$zip_top/Tolvane Grish.vst3/Contents/x86_64-win/Tolvane Grish.vst3"
    grep -qF "VST3 loaded from ${dll//\//\\}" "$work/wine.txt" || { cat "$work/wine.txt"; return 1; }
}
check "the Windows host test loads the bundle from the zip (Wine)" wine_host_test

[ $failed = 0 ] && echo "Package tests passed." || echo "Package tests FAILED." >&2
exit $failed
