#!/usr/bin/env bash
# Sets up, builds and runs every test (GUI and host tests in a virtual display).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build_dir=${GRISH_BUILD_DIR:-"$HOME/.cache/tolvane-grish/build"}
export GRISH_BUILD_DIR="$build_dir"

bash "$here/setup-debian.sh"
bash "$here/check-format.sh"
bash "$here/build.sh"
# The user manual and its figures, drawn from the build (any warning fails);
# the tests check what it describes and install it.
source "$here/build-common.sh"
run_build "$build_dir" grish-manual
cd "$build_dir"
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j1 "$@"
