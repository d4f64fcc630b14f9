#!/usr/bin/env bash
# Checked builds with clang, each in a build folder of its own:
#  1. AddressSanitizer + UndefinedBehaviorSanitizer (+ libFuzzer coverage):
#     every test, then a bounded fuzz run of the state restore;
#  2. ThreadSanitizer: every test, above all those where the audio thread
#     meets the message thread, automation and the editor.
# Any report fails the run.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/.." && pwd)
base=${GRISH_BUILD_DIR:-"$HOME/.cache/tolvane-grish/build"}
fuzz_seconds=${GRISH_FUZZ_SECONDS:-60}
suppressions="$source_dir/tests/sanitizers"

bash "$here/setup-debian.sh" --sanitizers

source "$here/build-common.sh"

configure_and_build() { # build folder, sanitizers, extra cmake options...
    local dir=$1 sanitize=$2
    shift 2
    configure_build "$source_dir" "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DGRISH_SANITIZE="$sanitize" -DGRISH_BUILD_BENCHMARKS=OFF "$@"
    run_build "$dir"
}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$suppressions/ubsan.supp
# use_tls=0: LeakSanitizer (clang 14) crashes walking the main thread's
# dynamic TLS once a plug-in module with thread-locals has been unloaded
# (its DTV entry is stale). Not scanning TLS can only add reports, never hide
# a leak; the one it adds is suppressed in lsan.supp.
export LSAN_OPTIONS=suppressions=$suppressions/lsan.supp:print_suppressions=0:use_tls=0

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
asan_dir="$base-asan"
configure_and_build "$asan_dir" address,undefined -DGRISH_FUZZ=ON
(cd "$asan_dir" && xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j1)

echo "== Fuzzing the state restore for ${fuzz_seconds} s"
corpus=$(mktemp -d)
artifacts=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp "$source_dir"/tests/fuzz/seeds/* "$corpus"/
if ! "$asan_dir/tests/fuzz/state_fuzzer" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=4096 \
        -artifact_prefix="$artifacts/" -print_final_stats=1 "$corpus" 2>&1 | tail -n 25; then
    echo "The fuzzer found a crash; its input is in $artifacts. Add it to tests/fuzz/regressions/."
    exit 1
fi

echo "== ThreadSanitizer"
tsan_dir="$base-tsan"
configure_and_build "$tsan_dir" thread
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$suppressions/tsan.supp
# ThreadSanitizer's memory layout needs address randomisation off on newer kernels.
(cd "$tsan_dir" && setarch "$(uname -m)" -R xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --output-on-failure -j1)
