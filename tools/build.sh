#!/usr/bin/env bash
# Configures and builds everything (plug-in formats, render tool, tests,
# benchmark) into a build folder outside the source tree.
# Usage: tools/build.sh [extra cmake -D options]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/.." && pwd)
build_dir=${GRISH_BUILD_DIR:-"$HOME/.cache/tolvane-grish/build"}
source "$here/build-common.sh"

configure_build "$source_dir" "$build_dir" -DCMAKE_BUILD_TYPE=Release "$@"
run_build "$build_dir"
