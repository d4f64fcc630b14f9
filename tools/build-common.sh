# Shared by the build scripts (sourced, not run): configure and build one
# CMake build folder outside the source tree.
#   configure_build SOURCE BUILD cmake-options...
#   run_build BUILD [targets...]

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

# On a shared machine, GRISH_BUILD_LOCK names a lock file that lets one heavy
# build (or a packaging run reading a build folder) go at a time.
with_build_lock() {
    if [ -n "${GRISH_BUILD_LOCK:-}" ]; then
        flock "$GRISH_BUILD_LOCK" "$@"
    else
        "$@"
    fi
}

# run_build BUILD [targets...]: everything, or only the targets named.
run_build() {
    local build_dir=$1
    shift
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    with_build_lock cmake --build "$build_dir" -j"$(nproc)" "${targets[@]}"
}

# What a user gets: every format this platform builds, the render tool and its
# manual page (no tests, no benchmarks); cmake/Install.cmake lists them.
product_targets=(grish_products)
