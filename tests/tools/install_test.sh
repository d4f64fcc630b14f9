#!/usr/bin/env bash
# Installs the built project twice, as a packager (cmake --install to a
# prefix) and as a user (tools/install-user.sh into a home), and checks that
# every file lands where the README promises and that the installed programs
# and bundles are complete.
set -u
build_dir="$1"
source_dir="$2"
manual=${3:-manual} # "no-manual" for a build that installs none
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

expect_file() { # path, what
    if [ ! -f "$1" ]; then
        echo "FAIL: $2: no $1"
        failed=1
    fi
}
expect_program() { # path
    if [ ! -x "$1" ]; then
        echo "FAIL: not an executable: $1"
        failed=1
    fi
}
expect_installed() { # vst3 dir, lv2 dir, bin dir, manual dir
    expect_file "$1/Tolvane Grish.vst3/Contents/x86_64-linux/Tolvane Grish.so" "VST3 bundle"
    for f in "libTolvane Grish.so" manifest.ttl dsp.ttl ui.ttl; do
        expect_file "$2/Tolvane Grish.lv2/$f" "LV2 bundle"
    done
    expect_program "$3/tolvane-grish"
    expect_program "$3/grish-render"
    [ "$manual" = manual ] || return 0
    for f in index.html es/index.html figures/editor-en.png; do
        expect_file "$4/$f" "the manual"
    done
}

# Packager: a prefix with lib/vst3, lib/lv2 and bin.
prefix="$work/usr"
cmake --install "$build_dir" --prefix "$prefix" >"$work/log.txt" 2>&1 || { cat "$work/log.txt"; echo "FAIL: cmake --install"; exit 1; }
expect_installed "$prefix/lib/vst3" "$prefix/lib/lv2" "$prefix/bin" "$prefix/share/tolvane-grish/manual"
# Only the render tool links the file and loudness libraries: hosts never
# load them with the plug-in.
for binary in "$prefix/lib/vst3/Tolvane Grish.vst3/Contents/x86_64-linux/Tolvane Grish.so" \
    "$prefix/lib/lv2/Tolvane Grish.lv2/libTolvane Grish.so" "$prefix/bin/tolvane-grish"; do
    if objdump -p "$binary" | grep -E 'NEEDED.*(sndfile|ebur128)'; then
        echo "FAIL: $binary links a library meant for grish-render only"
        failed=1
    fi
done
objdump -p "$prefix/bin/grish-render" | grep -q 'NEEDED.*libsndfile' || { echo "FAIL: grish-render without libsndfile"; failed=1; }
# The installed render tool runs from where it landed.
"$prefix/bin/grish-render" --help >/dev/null 2>&1 || { echo "FAIL: installed grish-render --help"; failed=1; }

# User: ~/.vst3, ~/.lv2 and ~/.local/bin of a throw-away home. A file left in
# the bundle by an older version must be gone after installing over it.
home="$work/home"
mkdir -p "$home/.vst3/Tolvane Grish.vst3" "$home/.local/bin"
touch "$home/.vst3/Tolvane Grish.vst3/left-over" "$home/.local/bin/someone-elses-tool"
HOME="$home" GRISH_BUILD_DIR="$build_dir" bash "$source_dir/tools/install-user.sh" --no-build >"$work/log.txt" 2>&1 ||
    { cat "$work/log.txt"; echo "FAIL: install-user.sh"; exit 1; }
expect_installed "$home/.vst3" "$home/.lv2" "$home/.local/bin" "$home/.local/share/tolvane-grish/manual"
[ -e "$home/.vst3/Tolvane Grish.vst3/left-over" ] && { echo "FAIL: a stale file survived in the VST3 bundle"; failed=1; }
[ -e "$home/.local/bin/someone-elses-tool" ] || { echo "FAIL: install-user.sh removed a file it does not own"; failed=1; }
# Nothing but the three folders appears in the home.
extra=$(cd "$home" && find . -mindepth 1 -maxdepth 1 ! -name .vst3 ! -name .lv2 ! -name .local)
[ -z "$extra" ] || { echo "FAIL: unexpected files in the home: $extra"; failed=1; }

[ $failed = 0 ] && echo "PASS"
exit $failed
