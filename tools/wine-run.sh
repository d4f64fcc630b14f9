#!/usr/bin/env bash
# Runs a Windows program under Wine with a prefix of its own (never the
# user's ~/.wine); CMake uses it to run the cross-built tests.
# Usage: tools/wine-run.sh <wine prefix> <program.exe> [arguments...]
#        tools/wine-run.sh <wine prefix>           (only creates the prefix)
set -euo pipefail
export WINEPREFIX=$1
shift
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko: Wine would offer to download them on first start. No
# debugger either: a crashing test must fail, not wait for one.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
# Debian's `wine` picks the 64-bit loader when the 32-bit one is missing, but
# says so on every start; only 64-bit programs run here.
wine=wine
[ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64

# The first start builds the prefix (slow); once per build folder, and only
# one process at a time.
if [ ! -f "$WINEPREFIX/.grish-ready" ]; then
    mkdir -p "$WINEPREFIX"
    (
        flock 9
        if [ ! -f "$WINEPREFIX/.grish-ready" ]; then
            "$wine" wineboot --init >/dev/null 2>&1
            wineserver -w
            touch "$WINEPREFIX/.grish-ready"
        fi
    ) 9>"$WINEPREFIX.lock"
fi
[ $# -eq 0 ] && exit 0

# A window opened while an earlier run's server is still shutting down can
# crash the framework's display code (an unchecked DXGI factory), so every
# run starts on a fresh server.
wineserver -w
exec "$wine" "$@"
