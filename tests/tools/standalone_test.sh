#!/usr/bin/env bash
# Starts the Standalone as a user would, on whatever audio this machine has
# (often none), and checks that it comes up, stays up, and quits cleanly with
# its settings saved when asked to (SIGTERM). Without an audio device it must
# say so instead of running silently.
set -u
app="$1"

# A display of its own when the caller has none.
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$@"
fi

work=$(mktemp -d)
pid=""
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
# Settings go to a throw-away home, never the user's own.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"

fail() {
    echo "FAIL: $*"
    echo "--- stderr ---"
    cat "$work/err.txt"
    exit 1
}

"$app" >"$work/out.txt" 2>"$work/err.txt" &
pid=$!

# Up for a few seconds: no crash, no early exit.
for _ in $(seq 1 30); do
    sleep 0.1
    kill -0 "$pid" 2>/dev/null || { wait "$pid"; fail "exited early with status $?"; }
done

# No sound card and no JACK server: there can be no device, and it must say so.
if [ ! -e /dev/snd ] && ! pgrep -x 'jackd|jackdbus' >/dev/null; then
    grep -q "No audio device could be opened" "$work/err.txt" || fail "no message about the missing audio device"
fi

kill -TERM "$pid"
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "still running 10 s after SIGTERM"
wait "$pid"
status=$?
pid=""
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"

# A clean quit saves the plug-in's state with the settings.
settings="$HOME/.config/Tolvane Grish.settings"
[ -f "$settings" ] || fail "no settings file at $settings"
grep -q 'name="filterState"' "$settings" || fail "the settings hold no plug-in state"
echo "PASS"
