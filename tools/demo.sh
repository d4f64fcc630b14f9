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
"$build_dir/tools/grish-render" -o "$out_dir/grish-demo.wav"
"$build_dir/tools/grish-render" --seconds 8 --set magnitude=0 -o "$out_dir/grish-demo-clean.wav"

echo
echo "Demo:        $out_dir/grish-demo.wav (dry reference: $out_dir/grish-demo-clean.wav)"
echo "VST3:        $artefacts/VST3/Tolvane Grish.vst3"
echo "Standalone:  $artefacts/Standalone/Tolvane Grish"
echo "Render tool: $build_dir/tools/grish-render"
