#!/usr/bin/env bash
# Starts the Standalone as a user would, on whatever audio this machine has
# (often none), and checks that it comes up, stays up, and quits cleanly with
# its settings saved when asked to (SIGTERM). Without an audio device it must
# say so instead of running silently, once in the window and not again at
# the next start. The keyboard reaches the editor as in a host (with
# xdotool, where it is installed): Tab walks the controls, the arrows turn
# them, Return switches.
set -u
app="$1"

# Always a display of its own: the keys xdotool types go to whichever window
# has the focus, and on a display shared with other tests running at the
# same time that may be another test's window (which then sees keys it never
# pressed, while this one misses them).
if [ -z "${GRISH_STANDALONE_OWN_DISPLAY:-}" ]; then
    GRISH_STANDALONE_OWN_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$@"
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

no_device=false
[ ! -e /dev/snd ] && ! pgrep -x 'jackd|jackdbus' >/dev/null && no_device=true
settings="$HOME/.config/Tolvane Grish.settings"

start() {
    "$app" >"$work/out.txt" 2>"$work/err.txt" &
    pid=$!
    # Up for a few seconds: no crash, no early exit.
    for _ in $(seq 1 30); do
        sleep 0.1
        kill -0 "$pid" 2>/dev/null || { wait "$pid"; fail "exited early with status $?"; }
    done
}

quit() {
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
    [ -f "$settings" ] || fail "no settings file at $settings"
    grep -q 'name="filterState"' "$settings" || fail "the settings hold no plug-in state"
}

# The plug-in's state inside the settings: the framework's base64 of the
# state block (a magic word, the XML's length, the XML).
saved_state() {
    python3 - "$settings" <<'PY'
import re, sys
value = re.search(r'name="filterState" val="(\d+)\.([^"]*)"', open(sys.argv[1]).read())
size, digits = int(value.group(1)), value.group(2)
table = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
data, bit = bytearray(size), 0
for digit in digits:
    code = table.index(digit)
    for b in range(6):
        if bit < size * 8 and code >> b & 1:
            data[bit // 8] |= 1 << bit % 8
        bit += 1
length = int.from_bytes(data[4:8], "little")
print(data[8:8 + length].decode())
PY
}

start
# No sound card and no JACK server: there can be no device, and it must say
# so (on stderr every time; in the window the first time only).
if $no_device; then
    grep -q "No audio device could be opened" "$work/err.txt" || fail "no message about the missing audio device"
fi

# The keyboard walk: Tab (the no-device notice's button comes first), Tab
# (MAGNITUDE), Down (99 %), Tab (bypass), Return (bypass on).
walked=false
if $no_device && command -v xdotool >/dev/null; then
    xdotool search --sync --onlyvisible --name "Tolvane Grish" >/dev/null
    xdotool mousemove 0 0
    for key in Tab Tab Down Tab Return; do
        xdotool key "$key"
        sleep 0.3
    done
    walked=true
fi
quit
if $walked; then
    state=$(saved_state)
    grep -q '<PARAM id="magnitude" value="99.0"/>' <<<"$state" || fail "the arrow key did not turn MAGNITUDE"
    grep -q '<PARAM id="bypass" value="1.0"/>' <<<"$state" || fail "Return did not switch the bypass"
fi
if $no_device; then
    grep -q 'name="noDeviceNoticeShown"' "$settings" || fail "the no-device notice was not remembered as shown"
    # The second start says it on stderr only: the walk's first Tab now
    # lands on MAGNITUDE.
    start
    grep -q "No audio device could be opened" "$work/err.txt" || fail "no message about the missing audio device"
    if $walked; then
        xdotool search --sync --onlyvisible --name "Tolvane Grish" >/dev/null
        for key in Tab Up; do
            xdotool key "$key"
            sleep 0.3
        done
    fi
    quit
    if $walked; then
        grep -q '<PARAM id="magnitude" value="100.0"/>' <<<"$(saved_state)" ||
            fail "the notice showed again at the second start"
    fi
fi
echo "PASS"
