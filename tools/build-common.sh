# Shared by the build scripts (sourced, not run): configure and build one
# CMake build folder outside the source tree.
#   configure_build SOURCE BUILD cmake-options...
#   run_build BUILD

configure_build() {
    local source_dir=$1 build_dir=$2
    shift 2
    # A build folder configured from another checkout cannot be reused as is.
    local cache="$build_dir/CMakeCache.txt"
    if [ -f "$cache" ] && ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$source_dir" "$cache"; then
        rm -rf "$cache" "$build_dir/CMakeFiles"
    fi
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    cmake -S "$source_dir" -B "$build_dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
}

run_build() {
    # On a shared machine, GRISH_BUILD_LOCK names a lock file that lets one
    # heavy build run at a time.
    local lock=()
    [ -n "${GRISH_BUILD_LOCK:-}" ] && lock=(flock "$GRISH_BUILD_LOCK")
    "${lock[@]}" cmake --build "$1" -j"$(nproc)"
}
