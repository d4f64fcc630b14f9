#!/usr/bin/env bash
# The first run on a fresh Debian 12 machine: install what is needed, build
# what a user gets (the plug-in formats and the render tool; tools/test.sh
# builds the tests), and render the demo through the plug-in. It says what
# it is doing in a few lines; everything the tools print goes to a log.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/.." && pwd)
build_dir=${GRISH_BUILD_DIR:-"$HOME/.cache/tolvane-grish/build"}
out_dir=${GRISH_DEMO_DIR:-"$PWD/demo-output"}
log=${GRISH_DEMO_LOG:-"$(dirname "$build_dir")/demo.log"}
source "$here/build-common.sh"

mkdir -p "$(dirname "$log")"
: >"$log"
echo "Tolvane Grish demo; the full log is $log"
failed_while() {
    echo
    echo "Failed while $1. The end of the log ($log):"
    tail -n 40 "$log"
    exit 1
}

echo "- Installing the Debian packages it needs (if any are missing)"
bash "$here/setup-debian.sh" >>"$log" 2>&1 </dev/null || failed_while "installing packages"

echo "- Configuring the build in $build_dir"
configure_build "$source_dir" "$build_dir" -DCMAKE_BUILD_TYPE=Release >>"$log" 2>&1 || failed_while "configuring"

# Ninja numbers its steps "[n/m]": one line that counts on a terminal, a line
# per tenth otherwise.
show_progress() {
    local shown=-1 n m total=0
    while IFS= read -r line; do
        # Step 0 is CMake configuring again; its steps are counted apart.
        [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]] && [ "${BASH_REMATCH[1]}" != 0 ] || continue
        n=${BASH_REMATCH[1]} m=${BASH_REMATCH[2]}
        [ "$m" = "$total" ] || { total=$m shown=-1; }
        if [ -t 1 ]; then
            printf '\r  building step %d of %d' "$n" "$m"
            shown=$n
        elif [ $((n * 10 / m)) -gt $shown ]; then
            shown=$((n * 10 / m))
            echo "  building step $n of $m"
        fi
    done
    if [ $shown = -1 ]; then
        echo "  already up to date"
    elif [ -t 1 ]; then
        echo
    fi
}
echo "- Building the VST3, LV2, Standalone and render tool"
started=$SECONDS
run_build "$build_dir" "${product_targets[@]}" 2>&1 | tee -a "$log" | show_progress ||
    failed_while "building"
warnings=$(grep -c "warning:" "$log" || true)
echo "  built in $((SECONDS - started)) s$([ "$warnings" -gt 0 ] && echo ", $warnings compiler warnings (in the log)")"

echo "- Rendering the demo through the plug-in"
mkdir -p "$out_dir"
for preset in default clean tape vinyl crushed; do
    "$build_dir/tools/grish-render" --preset "$preset" --tail 2 -q -o "$out_dir/grish-demo-$preset.wav" >>"$log" 2>&1 ||
        failed_while "rendering the $preset demo"
done

artefacts="$build_dir/plugin/TolvaneGrish_artefacts/Release"
echo
echo "Done in $SECONDS s."
echo "Demo:        $out_dir/grish-demo-{default,clean,tape,vinyl,crushed}.wav"
echo "VST3:        $artefacts/VST3/Tolvane Grish.vst3"
echo "LV2:         $artefacts/LV2/Tolvane Grish.lv2"
echo "Standalone:  $artefacts/Standalone/Tolvane Grish"
echo "Render tool: $build_dir/tools/grish-render"
