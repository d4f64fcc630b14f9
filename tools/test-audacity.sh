#!/usr/bin/env bash
# The built LV2 in Audacity (Debian's audacity, 3.2.4; it hosts no VST3),
# headless: Audacity under Xvfb, driven through its mod-script-pipe. It
# checks that Audacity registers and loads the plug-in, holds what Audacity
# renders with it to grish-render's output for the same settings (at 48 and
# 44.1 kHz, and applied twice in one session), tries a factory preset
# through Audacity's presets and finds every preset by name, and says what
# Audacity keeps of the effect's settings (what its presets, macros and
# projects would store).
#
#   tools/test-audacity.sh [--lv2 BUNDLE] [--render PROGRAM]
#                          [--allow-block-length-refusal] [--keep]
#
# Audacity 3.2.4 offers the LV2 block-length options as 8-byte atom:Ints;
# a plug-in that reads them as 4-byte Ints (as JUCE 7.0.5's LV2 wrapper
# does) refuses to start, and Audacity lists it as incompatible. That is a
# FAIL; --allow-block-length-refusal (or GRISH_ALLOW_BLOCK_LENGTH_REFUSAL=1)
# makes it a warning. Either way the other checks then run with those
# options handed over as 4-byte Ints (tools/audacity-check/block-length-shim.c,
# preloaded), as a plug-in that accepts Audacity's sizes would read them.
#
# Each Audacity session that is still running after 60 s has hung: that
# fails at once, with where Audacity's main thread and any thread in
# plug-in code wait (gdb).
#
# Defaults: the bundle and grish-render of the build in
# ${GRISH_BUILD_DIR:-~/.cache/tolvane-grish/build} (GRISH_AUDACITY_LV2 and
# GRISH_RENDER name others). Installs audacity, xvfb, x11-utils, python3,
# gdb and a C compiler from Debian when missing (as root or through sudo);
# everything else stays in a throw-away folder: Audacity's settings,
# plug-in registry, temporary projects and script pipes (--keep leaves it
# and says where).
# One line per check, PASS or FAIL with its figures (WARN for what
# Audacity cannot do), then "N passed, N failed"; exit 1 on a failure.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build_dir=${GRISH_BUILD_DIR:-"$HOME/.cache/tolvane-grish/build"}
lv2=${GRISH_AUDACITY_LV2:-"$build_dir/plugin/TolvaneGrish_artefacts/Release/LV2/Tolvane Grish.lv2"}
render=${GRISH_RENDER:-"$build_dir/tools/grish-render"}
allow_refusal=${GRISH_ALLOW_BLOCK_LENGTH_REFUSAL:-0}
keep=0
# usage, line (PASS, FAIL, WARN), note, check, finish, install_missing
source "$(dirname "${BASH_SOURCE[0]}")/check-common.sh"
while [ $# -gt 0 ]; do
    case "$1" in
        --lv2) lv2=$2 && shift ;;
        --render) render=$2 && shift ;;
        --allow-block-length-refusal) allow_refusal=1 ;;
        --keep) keep=1 ;;
        -h | --help) usage 0 ;;
        *) usage 2 ;;
    esac
    shift
done
uri=https://tolvane.audio/plugins/grish
preset="Warm Saturation" # all the modules with a running time of their own off: comparable sample by sample
level_limit=1.0           # dB, level and treble over the whole signal, where random sources play

# --- Audacity and the rest, from Debian --------------------------------------------
need=()
dpkg-query -W -f='${Status}' audacity 2>/dev/null | grep -q "install ok installed" || need+=(audacity)
command -v Xvfb >/dev/null || need+=(xvfb)
command -v python3 >/dev/null || need+=(python3)
command -v gdb >/dev/null || need+=(gdb)        # where a hung Audacity waits
command -v xwininfo >/dev/null || need+=(x11-utils) # when Audacity's window is up
command -v cc >/dev/null || need+=(gcc libc6-dev) # builds the preloaded library
install_missing "${need[@]}"
pipe_module=$(dpkg-query -L audacity | grep '/mod-script-pipe\.so$' | head -n 1)
version=$(dpkg-query -W -f='${Version}' audacity)
if [ -z "$pipe_module" ]; then
    line FAIL "Debian's audacity $version ships no mod-script-pipe"
    finish
fi
echo "Audacity $version, plug-in: $lv2"
for f in "$render" "$lv2"; do
    [ -e "$f" ] || { line FAIL "missing $f (build it, or name it: see --help)" && finish; }
done

# Not under /tmp: each session gets a /tmp of its own (below).
work=$(mktemp -d "${GRISH_AUDACITY_WORK:-/var/tmp}/grish-audacity.XXXXXX")
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    if [ "$keep" = 1 ]; then echo "Kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
# Audacity adds a relative "lv2" to LV2_PATH: a folder of that name in its
# working folder is loaded too, and lilv crashes on it. Nothing here has that
# name, and Audacity runs from here.
cd "$work" || finish
mkdir -p plugins tmp out temp home
ln -s "$(realpath "$lv2")" "plugins/$(basename "$lv2")"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" \
    XDG_DATA_HOME="$work/home/.local/share" LV2_PATH="$work/plugins" TZ=UTC
settings="$XDG_CONFIG_HOME/audacity"

if ! cc -shared -fPIC -O1 -o "$work/block-length-shim.so" "$here/audacity-check/block-length-shim.c" -ldl \
    >"$work/cc.log" 2>&1; then
    line FAIL "building block-length-shim.c: $(head -n 3 "$work/cc.log")"
    finish
fi
export GRISH_SHIM_URI=$uri

# One X server for every session, on a display nobody else uses.
exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>"$work/xvfb.log" & echo "PID $!")
read -r _ xvfb_pid <&3
if ! read -r -t 20 display <&3; then
    line FAIL "Xvfb did not start: $(tail -n 2 "$work/xvfb.log")"
    finish
fi
export DISPLAY=":$display"

# Audacity's script pipes have fixed names in /tmp: each session gets a
# /tmp of its own (a private mount namespace) when the system lets us make
# one, so that another Audacity on the machine is neither reached nor
# disturbed.
private_tmp=()
if unshare --mount --propagation private true 2>/dev/null; then
    private_tmp=(unshare --mount --propagation private -- sh -c 'mount --bind "$0" /tmp && exec "$@"' "$work/tmp")
else
    note "(no private /tmp: the sessions use the machine's script pipes, /tmp/audacity_script_pipe.*)"
fi

# fresh_settings PIPE FIX: Audacity's settings for one session, from
# nothing (no registry) or with the registry of the last registration
# kept; PIPE 1 loads mod-script-pipe, FIX 1 hands the block-length options
# over as 4-byte Ints. The temporary folder starts empty, so no session
# offers to recover another's unsaved project.
fresh_settings() {
    mkdir -p "$settings"
    rm -rf "$work/temp" && mkdir -p "$work/temp"
    # 6 is SF_FORMAT_FLOAT: WAV exports as 32-bit float, not dithered 16-bit.
    cat >"$settings/audacity.cfg" <<EOF
[GUI]
ShowSplashScreen=0
[Directories]
TempDir=$work/temp
[FileFormats/ExportFormat_SF1_Type]
WAV_10000=6
[Module]
mod-script-pipe=$1
[ModulePath]
mod-script-pipe=$pipe_module
[ModuleDateTime]
mod-script-pipe=$(date -u -r "$pipe_module" +%Y-%m-%dT%H:%M:%S)
EOF
    export GRISH_SHIM_FIX=$2 GRISH_SHIM_LOG="$work/shim.log"
}
# session NAME MODE ARGS...: one Audacity session (session.py), watched; its
# lines in $work/NAME.txt. A hang prints where Audacity waits.
session() {
    local name=$1 rc
    shift
    : >"$work/shim.log"
    "${private_tmp[@]}" python3 "$here/audacity-check/session.py" "$@" --log "$work/$name-audacity.log" \
        --limit 60 --preload "$work/block-length-shim.so" >"$work/$name.txt" 2>&1
    rc=$?
    if grep -q '^HUNG' "$work/$name.txt"; then
        note "$name: $(grep '^HUNG' "$work/$name.txt" | cut -f 2)"
        grep '^TRACE' "$work/$name.txt" | cut -f 2 | sed 's/^/      /'
    fi
    return $rc
}
entry() { grep -P "^ENTRY\t$1\t" "$work/register.txt" | cut -f 3; }

# --- Registration, as Audacity is shipped ---------------------------------------------
# A new plug-in is registered at start, each checked in a process of its
# own; mod-script-pipe stays off meanwhile, since those processes load it
# too and take over its pipes.
fresh_settings 0 0
if ! session register register "$settings/pluginregistry.cfg" "$uri"; then
    line FAIL "Audacity does not register the plug-in: $(grep -E '^(ERROR|HUNG)' "$work/register.txt" | cut -f 2 | head -n 1)"
    finish
fi
if [ "$(entry Name)" = "Tolvane Grish" ] && [ "$(entry EffectFamily)" = LV2 ] && [ "$(entry EffectType)" = Process ]; then
    line PASS "Audacity finds the LV2: $(entry Name) by $(entry Vendor), $(entry EffectFamily) $(entry EffectType) effect"
else
    line FAIL "Audacity's registry entry is not ours: $(grep '^ENTRY' "$work/register.txt" | cut -f 2,3 | tr '\t' = | paste -sd' ')"
fi
# How Audacity offered the block lengths: "maxBlockLength, ... as 8-byte atom:Int".
offered=$(grep -P '^OPTION\t' "$work/shim.log" | sort -u | awk -F'\t' '
    { kind = $4 "-byte " ($3 == "Int" ? "atom:Int" : "other type"); names[kind] = names[kind] (names[kind] ? ", " : "") $2 }
    END { for (kind in names) { printf "%s%s as %s", sep, names[kind], kind; sep = "; " } }')
instance=$(grep -P '^INSTANTIATE\t' "$work/shim.log" | tail -n 1 | cut -f 2,3)
if [ "$(entry Valid)" = 1 ] && [ "$(entry Enabled)" = 1 ]; then
    line PASS "Audacity loads it (instance at ${instance/	/ Hz: }; block lengths offered: ${offered:-none})"
else
    verdict=FAIL
    [ "$allow_refusal" = 1 ] && verdict=WARN
    line $verdict "Audacity does not load it: with ${offered:-no block lengths offered} (an atom:Int is 4 bytes)," \
        "the plug-in's instance at ${instance%%	*} Hz is ${instance##*	}; Audacity lists it as incompatible" \
        "(Valid=$(entry Valid), Enabled=$(entry Enabled))"
    note "The checks below hand those options over as 4-byte Ints (block-length-shim.c), as a plug-in that"
    note "accepts Audacity's sizes would read them."
    rm -f "$settings/pluginregistry.cfg"
    fresh_settings 0 1
    if ! session register register "$settings/pluginregistry.cfg" "$uri" || [ "$(entry Valid)" != 1 ]; then
        line FAIL "with 4-byte block lengths Audacity still does not load it:" \
            "$(grep -P '^INSTANTIATE\t' "$work/shim.log" | tail -n 1 | cut -f 3), Valid=$(entry Valid)"
        finish
    fi
fi
fix=$GRISH_SHIM_FIX

# --- What grish-render makes of it ---------------------------------------------------
wavtool() { python3 "$here/ardour-check/wavtool.py" "$@"; }
references() {
    wavtool signal "$work/signal-48k.wav" --rate 48000 --pad 0.5 --seconds 12 &&
        wavtool signal "$work/signal-44k.wav" --rate 44100 --pad 0.5 --seconds 12 &&
        "$render" "$work/signal-48k.wav" --bits 32 -q -o "$work/want-default-48k.wav" &&
        "$render" "$work/signal-44k.wav" --bits 32 -q -o "$work/want-default-44k.wav" &&
        "$render" "$work/signal-48k.wav" --bits 32 -q -o "$work/want-preset.wav" --preset "$preset" &&
        "$render" --list-presets | sed -E 's/^[^ ]+ +//' >"$work/presets.txt"
}
if ! references >"$work/render.log" 2>&1; then
    line FAIL "grish-render: $(tail -n 3 "$work/render.log")"
    finish
fi

# --- One scripted session ---------------------------------------------------------------
# Each rendering starts from the test signal imported anew into an empty
# project and processed whole (Audacity's destructive Apply), then exported.
render_in_audacity() { # signal effect-arguments export
    printf '%s\n' "SelectAll:" "RemoveTracks:" "Import2: Filename=$work/$1" "SelectAll:" \
        "TolvaneGrish:${2:+ $2}" "Export2: Filename=$work/out/$3 NumChannels=2"
}
{
    echo "GetInfo: Type=Commands Format=Brief"
    echo "Help: Command=TolvaneGrish"
    render_in_audacity signal-48k.wav "" default-48k.wav
    render_in_audacity signal-48k.wav "" again-48k.wav
    render_in_audacity signal-48k.wav "Use_Preset=\"Factory Preset:$preset\"" preset.wav
    echo "SelectAll:" && echo "RemoveTracks:" && echo "SetProject: Rate=44100"
    render_in_audacity signal-44k.wav "" default-44k.wav
    # Every factory preset by name, on a short stretch. A name Audacity does
    # not know opens a message box, which holds the pipe: the session hangs.
    echo "SelectAll:" && echo "SelectTime: Start=0 End=0.05"
    while read -r name; do echo "TolvaneGrish: Use_Preset=\"Factory Preset:$name\""; done <"$work/presets.txt"
} >"$work/commands.txt"
fresh_settings 1 "$fix"
session play script "$work/commands.txt"
reply() { grep -P "^REPLY\t\Q$1\E\t" "$work/play.txt" | cut -f 3,4; }
failed_commands=$(grep -P '^REPLY\t' "$work/play.txt" | grep -vP '\tOK\t' | cut -f 2,3 | tr '\t' ' ' | paste -sd';')
if [ -n "$failed_commands" ]; then
    line FAIL "Audacity refused commands: $failed_commands"
fi
if ! grep -q '^REPLY' "$work/play.txt"; then
    line FAIL "no scripted session: $(grep -E '^(ERROR|HUNG)' "$work/play.txt" | cut -f 2 | head -n 1)"
    grep -v -e '^$' -e 'Gdk-CRITICAL' "$work/play-audacity.log" | tail -n 5 | sed 's/^/      /'
    finish
fi

# What Audacity keeps of the effect's settings (its "CurrentSettings"): the
# same text a user preset or a macro of Audacity's stores.
kept_settings() {
    local id
    id=$(printf '%s' "Effect_LV2_$(entry Vendor)_$(entry Name)" | base64 -w0 | tr -d =)
    awk -v section="[pluginsettings/base64\\:$id" '
        index($0, "[") == 1 { inside = index($0, section) == 1 && $0 ~ /\/private\/CurrentSettings\]$/ }
        inside && /^Parameters=/ { sub(/^Parameters=/, ""); print }' "$settings/pluginsettings.cfg"
}
help=$(reply "Help: Command=TolvaneGrish" | cut -f 2)
if reply "GetInfo: Type=Commands Format=Brief" | grep -q '"TolvaneGrish" "Tolvane Grish"'; then
    line PASS "Audacity's scripting offers the effect as TolvaneGrish, with $(grep -o '"key":' <<<"$help" | wc -l) parameters"
    # Audacity's LV2 host reads control ports only; our parameters are LV2
    # properties (patch:writable).
    note "Of its settings Audacity keeps '$(kept_settings)' (what a user preset or macro of Audacity's"
    note "stores): none of the plug-in's $("$render" --list | wc -l) parameters, so no preset, macro or project of Audacity's holds them."
else
    line FAIL "Audacity's scripting does not list TolvaneGrish"
fi
exported() { [ -s "$work/out/$1" ]; }
# Every new instance draws a variation of its random sources (NOISE's
# crackle, MAGNETIC's dropouts), which Audacity cannot set: at the defaults
# the sound matches grish-render's in level and treble over the whole
# signal, not sample by sample.
for rate in 48 44; do
    if exported default-${rate}k.wav; then
        check "Audacity's rendering at ${rate/44/44.1} kHz, default settings, against grish-render" \
            wavtool levels "$work/out/default-${rate}k.wav" "$work/want-default-${rate}k.wav" --limit "$level_limit" --window 60
    else
        line FAIL "no export at ${rate/44/44.1} kHz"
    fi
done
if exported again-48k.wav; then
    check "the effect applied again in the same session (a fresh start for the plug-in), against grish-render" \
        wavtool levels "$work/out/again-48k.wav" "$work/want-default-48k.wav" --limit "$level_limit" --window 60
else
    line FAIL "no export of the second application"
fi

# A factory preset through Audacity's presets. Audacity 3.2.4 hands an LV2
# preset over as its port values; ours live in the plug-in's state.
preset_reply=$(reply "TolvaneGrish: Use_Preset=\"Factory Preset:$preset\"" | head -n 1 | cut -f 1)
if [ "$preset_reply" = OK ] && exported preset.wav; then
    if figures=$(wavtool compare "$work/out/preset.wav" "$work/want-preset.wav" --limit -100); then
        line PASS "preset $preset through Audacity's presets, against grish-render --preset: $figures"
    elif wavtool levels "$work/out/preset.wav" "$work/want-default-48k.wav" --limit "$level_limit" --window 60 >/dev/null; then
        # Not the plug-in's fault, and nothing it can mend: a warning.
        line WARN "preset $preset through Audacity's presets: found and run, but not applied: the sound is the" \
            "defaults' (the preset's own is up to $(wavtool differs "$work/want-preset.wav" \
            "$work/want-default-48k.wav" --least -20 | sed 's/max difference //;s/ dBFS.*//') dBFS from them)"
        note "Audacity called lilv_state_restore, which hands a preset's state to a plug-in, $(grep -c \
            '^STATE-RESTORE' "$work/shim.log") times: through"
        note "scripting it applies an LV2 preset's port values only, and ours hold none."
    else
        line FAIL "preset $preset through Audacity's presets: neither the preset's sound ($figures) nor the defaults'"
    fi
else
    line FAIL "the effect with the preset $preset: ${preset_reply:-no answer}"
fi
found=$(grep -P '^REPLY\tTolvaneGrish: Use_Preset="Factory Preset:.*"\tOK\t' "$work/play.txt" |
    sed -E 's/^[^:]*: Use_Preset="Factory Preset:(.*)"\t.*/\1/' | sort -u)
missing=$(comm -13 <(echo "$found") <(sort "$work/presets.txt") | paste -sd, | sed 's/,/, /g')
if [ -z "$missing" ]; then
    line PASS "Audacity finds all $(wc -l <"$work/presets.txt") factory presets by name"
else
    line FAIL "Audacity does not apply these factory presets by name: $missing"
fi
finish
