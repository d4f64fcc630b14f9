#!/usr/bin/env bash
# Reads the built LV2 bundle with Debian's lilv tools, as LV2 hosts read it:
# the .ttl files parse without complaint, the plug-in is listed under its own
# URI (not its name, which Debian's JUCE would use), with a stereo pair of
# audio ports each way, the host's enable switch and every parameter, and the
# choice lists hold the plain values the plug-in expects.
set -u
bundle="$1" # .../Tolvane Grish.lv2
uri="$2"

if ! command -v lv2ls >/dev/null || ! command -v lv2info >/dev/null; then
    echo "lv2ls/lv2info missing: install lilv-utils (tools/setup-debian.sh does)"
    exit 1
fi
bundle=${bundle%/}
[ -d "$bundle" ] || { echo "FAIL: no bundle at $bundle"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# lilv reads exactly this bundle, through a link of its own in a private
# folder: the bundle's own folder may hold other plug-ins (the installed copy
# sits in /usr/lib/lv2 with every other plug-in on the system), and those would
# be read too, twice over if their folder were also on the path. From the
# system folder only what describes no plug-in is linked (the LV2 core
# descriptions), so no other plug-in is read, and no copy of this one (an
# installed copy would be listed twice and could lend the host its files).
mkdir "$work/under-test" "$work/system-lv2"
ln -s "$(realpath "$bundle")" "$work/under-test/$(basename "$bundle")"
for other in /usr/lib/lv2/*/; do
    [ -d "$other" ] || continue
    grep -qsE '[:#][A-Za-z]*Plugin([^A-Za-z0-9_]|$)' "$other"manifest.ttl && continue
    grep -qsF "<$uri>" "$other"*.ttl || ln -s "$other" "$work/system-lv2/"
done
export HOME="$work" LV2_PATH="$work/under-test:$work/system-lv2"
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

lv2ls >"$work/list.txt" 2>"$work/err.txt"
[ "$(grep -cx "$uri" "$work/list.txt")" = 1 ] || fail "lv2ls does not list $uri once: $(cat "$work/list.txt")"
lv2info "$uri" >"$work/info.txt" 2>>"$work/err.txt" || fail "lv2info $uri failed"
lv2info -p "$work/plugin.ttl" "$uri" >/dev/null 2>>"$work/err.txt"
if [ -s "$work/err.txt" ]; then
    fail "lilv complained:"
    cat "$work/err.txt"
fi

info_has() { # description, extended regex
    grep -Eq "$2" "$work/info.txt" || fail "lv2info: $1"
}
info_has "name" "^[[:space:]]*Name:[[:space:]]+Tolvane Grish$"
# The factory presets, first and last of those shipped.
info_has "preset Default" "^[[:space:]]+Default$"
info_has "preset Light Tape Touch" "^[[:space:]]+Light Tape Touch$"
# The binary of exactly this bundle: lilv names it by the link it was given,
# so its path (%-escaped, a space as %20) is followed to the real file.
binary=$(grep -E "^[[:space:]]*Binary:" "$work/info.txt" | head -n 1 | sed -E 's/^[[:space:]]*Binary:[[:space:]]*file:\/\///')
binary=$(printf '%b' "${binary//%/\\x}")
[ -n "$binary" ] && [ "$(realpath -q "$binary")" = "$(realpath "$bundle")/libTolvane Grish.so" ] ||
    fail "lv2info: binary '$binary' is not that of the bundle under test ($bundle)"
# The author's address is a mailto: address, not the description's own path
# (which an empty one resolves to).
info_has "author e-mail" "Author Email:[[:space:]]+mailto:[^[:space:]]+@tolvane\.audio$"
# Each port's block: its type lines and its symbol; four audio ports by symbol.
for symbol in audio_in_1 audio_in_2 audio_out_1 audio_out_2 enabled; do
    info_has "port $symbol" "Symbol:[[:space:]]+$symbol$"
done
[ "$(grep -c "lv2core#AudioPort" "$work/info.txt")" = 4 ] || fail "not four audio ports"

# Every parameter of ours (57) is one the host may write, under its own ID.
awk '/patch#writable/ { inside = 1 } inside { print } inside && /[;.][[:space:]]*$/ { inside = 0 }' "$work/plugin.ttl" |
    grep -o "<$uri:[A-Za-z0-9_]*>" | sort -u >"$work/writable.txt"
count=$(wc -l <"$work/writable.txt")
[ "$count" = 57 ] || fail "$count writable parameters, expected 57"
for id in inGain bypass eqHigh noiseOn noiseType disType magFlux; do
    grep -qx "<$uri:$id>" "$work/writable.txt" || fail "parameter $id is not writable"
done

# The choice lists: labels in order with the values 0, 1, 2, ... that the
# declared range (0 to items - 1) and the plug-in use.
scale_points() { # parameter id -> "label=value" per line
    awk -v id="plug:$1" '
        $0 == id { inside = 1; next }
        /^[^ \t]/ { inside = 0 }
        inside && /rdfs:label/ && seen_subject { label = $0; sub(/^.*rdfs:label "/, "", label); sub(/".*$/, "", label) }
        inside && /rdf:value/ { print label "=" $2 }
        inside && /lv2:scalePoint/ { seen_subject = 1 }
    ' "$bundle/dsp.ttl" | paste -sd' '
}
check_points() { # parameter id, expected
    local got
    got=$(scale_points "$1")
    [ "$got" = "$2" ] || fail "$1 scale points: got '$got', expected '$2'"
}
check_points noiseType "Vinyl=0 Tape=1 Hum=2 Static=3 VHS=4 Dust=5"
check_points disType "Tube=0 Tape=1 Diode=2 Fold=3"
check_points noiseOn "Off=0 On=1"

# What a host makes of the values: switches are booleans (a toggle, not a
# 0..1 slider), and the units LV2 hosts know come with the numbers.
parameter_block() { # parameter id -> its lines in dsp.ttl
    awk -v id="plug:$1" '$0 == id { inside = 1; next } /^[^ \t]/ { inside = 0 } inside' "$bundle/dsp.ttl"
}
parameter_block noiseOn | grep -q "rdfs:range atom:Bool" || fail "noiseOn is not declared a boolean"
parameter_block noiseAmt | grep -q "rdfs:range atom:Float" || fail "noiseAmt is not declared a float"
for pair in inGain=db eqLow=hz spacePre=ms noiseAmt=pc width=pc; do
    parameter_block "${pair%=*}" | grep -q "units:unit units:${pair#*=} ;" || fail "${pair%=*} is not in units:${pair#*=}"
done
parameter_block eqTone | grep -q "units:unit" && fail "eqTone has a unit, it has none"

# The factory presets in a file of their own, each with a comment: the form
# hosts list as the plug-in's own presets rather than the user's.
if [ -f "$bundle/presets.ttl" ]; then
    presets=$(grep -c "a pset:Preset" "$bundle/presets.ttl")
    comments=$(grep -c "rdfs:comment" "$bundle/presets.ttl")
    [ "$presets" = 25 ] && [ "$comments" = 25 ] || fail "presets.ttl: $presets presets and $comments comments, expected 25 each"
    grep -q "rdfs:comment \"Tape (factory preset)\"" "$bundle/presets.ttl" || fail "presets.ttl: no comment with a category"
else
    fail "no presets.ttl in the bundle"
fi
grep -q "rdfs:label" "$bundle/manifest.ttl" && fail "a preset is still described inline in manifest.ttl"

[ $failed = 0 ] && echo "PASS"
exit $failed
