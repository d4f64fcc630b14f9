#!/usr/bin/env bash
# The main job on a fresh Debian 12 machine: install what is needed, build
# every format, and render the demo through the plug-in.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build_dir=${GRISH_BUILD_DIR:-"$HOME/.cache/tolvane-grish/build"}
export GRISH_BUILD_DIR="$build_dir"
out_dir=${GRISH_DEMO_DIR:-"$PWD/demo-output"}

bash "$here/setup-debian.sh"
bash "$here/build.sh"

artefacts="$build_dir/plugin/TolvaneGrish_artefacts/Release"
mkdir -p "$out_dir"
echo
for preset in default clean tape vinyl crushed; do
    "$build_dir/tools/grish-render" --preset "$preset" --tail 2 -q -o "$out_dir/grish-demo-$preset.wav"
done

echo
echo "Demo:        $out_dir/grish-demo-{default,clean,tape,vinyl,crushed}.wav"
echo "VST3:        $artefacts/VST3/Tolvane Grish.vst3"
echo "LV2:         $artefacts/LV2/Tolvane Grish.lv2"
echo "Standalone:  $artefacts/Standalone/Tolvane Grish"
echo "Render tool: $build_dir/tools/grish-render"
