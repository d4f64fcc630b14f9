#!/usr/bin/env bash
# Sets up, builds and runs every test (GUI and host tests in a virtual display).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build_dir=${GRISH_BUILD_DIR:-"$HOME/.cache/tolvane-grish/build"}
export GRISH_BUILD_DIR="$build_dir"

bash "$here/setup-debian.sh"
bash "$here/check-format.sh"
bash "$here/build.sh"
cd "$build_dir"
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j1 "$@"
