#!/usr/bin/env bash
# The built VST3 and LV2 in Ardour 7 (Debian's ardour, 7.3), headless: its
# Lua session tool (ardour7-lua) on the Dummy audio backend. For each format
# it puts the plug-in on a stereo track that plays a test signal, exports,
# and holds the export to grish-render's output for the same settings; it
# checks the parameter list Ardour shows, a factory preset, a saved session
# loaded again in a new process, an automation ramp, and the host's bypass.
#
#   tools/test-ardour.sh [--vst3 BUNDLE] [--lv2 BUNDLE] [--render PROGRAM]
#                        [--only vst3|lv2] [--allow-two-bypass] [--keep]
#   tools/test-ardour.sh --survey N   # how often Ardour itself crashes
#
# A step that is still running after 60 s has hung: that fails at once, with
# where each of Ardour's threads is (gdb), and is never tried again.
#
# Defaults: the bundles and grish-render of the build in
# ${GRISH_BUILD_DIR:-~/.cache/tolvane-grish/build} (GRISH_ARDOUR_VST3,
# GRISH_ARDOUR_LV2 and GRISH_RENDER name others). Installs ardour and
# python3 from Debian when missing (as root or through sudo); everything
# else stays in a throw-away folder: Ardour's settings, its plug-in cache and
# the sessions (--keep leaves it and says where). One line per check, PASS
# or FAIL with its figures, then "N passed, N failed"; exit 1 on a failure.
#
# One parameter named Bypass is expected, ours, which the host's bypass
# drives. Builds from before it was handed to the framework list a second
# one, the VST3 wrapper's: --allow-two-bypass (or GRISH_ALLOW_TWO_BYPASS=1)
# makes that a warning, to compare with such a build.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build_dir=${GRISH_BUILD_DIR:-"$HOME/.cache/tolvane-grish/build"}
artefacts="$build_dir/plugin/TolvaneGrish_artefacts/Release"
vst3=${GRISH_ARDOUR_VST3:-"$artefacts/VST3/Tolvane Grish.vst3"}
lv2=${GRISH_ARDOUR_LV2:-"$artefacts/LV2/Tolvane Grish.lv2"}
render=${GRISH_RENDER:-"$build_dir/tools/grish-render"}
allow_two_bypass=${GRISH_ALLOW_TWO_BYPASS:-0}
formats=(VST3 LV2)
keep=0
survey=0
# usage, pass, fail, warn, note, check, finish, install_missing
source "$(dirname "${BASH_SOURCE[0]}")/check-common.sh"
while [ $# -gt 0 ]; do
    case "$1" in
        --vst3) vst3=$2 && shift ;;
        --lv2) lv2=$2 && shift ;;
        --render) render=$2 && shift ;;
        --only) case "$2" in vst3 | VST3) formats=(VST3) ;; lv2 | LV2) formats=(LV2) ;; *) usage 2 ;; esac && shift ;;
        --allow-two-bypass) allow_two_bypass=1 ;;
        --keep) keep=1 ;;
        --survey) survey=$2 && shift ;;
        -h | --help) usage 0 ;;
        *) usage 2 ;;
    esac
    shift
done

# --- Ardour, from Debian ---------------------------------------------------
need=()
dpkg-query -W -f='${Status}' ardour 2>/dev/null | grep -q "install ok installed" || need+=(ardour)
command -v python3 >/dev/null || need+=(python3)
command -v gdb >/dev/null || need+=(gdb) # where a hung Ardour waits
install_missing "${need[@]}"
scanner=$(dpkg-query -L ardour | grep '/ardour-vst3-scanner$' | head -n 1)
if ! command -v ardour7-lua >/dev/null || [ -z "$scanner" ]; then
    fail "Debian's ardour has no ardour7-lua or ardour-vst3-scanner"
    finish
fi
echo "Ardour $(dpkg-query -W -f='${Version}' ardour), plug-ins: $vst3 and $lv2"
for f in "$render" "$vst3" "$lv2"; do
    [ -e "$f" ] || { fail "missing $f (build it, or name it: see --help)"; finish; }
done
case " ${formats[*]} " in *" VST3 "*) ;; *) vst3= ;; esac

work=$(mktemp -d)
if [ "$keep" = 1 ]; then
    trap 'echo "Kept $work"' EXIT
else
    trap 'rm -rf "$work"' EXIT
fi
# Ardour's settings, caches and plug-in search: all in the throw-away folder.
# Each bundle is linked into a folder of its own, so Ardour finds nothing
# else there.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" \
    XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$work/vst3" "$work/lv2" "$XDG_CONFIG_HOME/ardour7/export" "$work/out"
[ -n "$vst3" ] && ln -s "$(realpath "$vst3")" "$work/vst3/$(basename "$vst3")"
ln -s "$(realpath "$lv2")" "$work/lv2/$(basename "$lv2")"
export VST3_PATH="$work/vst3" LV2_PATH="$work/lv2"
wavtool() { python3 "$here/ardour-check/wavtool.py" "$@"; }

# Exports as 32-bit float WAV at the session's rate, named by timespan
# (the name the Lua script gives each export).
export_preset=7d5c3e1a-52f4-4b8e-9c61-2f0a6b3d9e47
cat >"$XDG_CONFIG_HOME/ardour7/export/grish-check.preset" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<ExportPreset id="$export_preset" name="Tolvane Grish check">
  <ExportFormat id="20b4ab09-6452-4cb3-bd66-b921cdbd2942"/>
  <ExportFilename>
    <Folder relative="1" path="export"/>
    <Field name="label" enabled="0"/>
    <Field name="session" enabled="0"/>
    <Field name="snapshot" enabled="0"/>
    <Field name="timespan" enabled="1"/>
    <Field name="revision" enabled="0"/>
    <Field name="time" enabled="0" value="T_None"/>
    <Field name="date" enabled="0" value="D_None"/>
  </ExportFilename>
</ExportPreset>
EOF

# --- Timing of the test -------------------------------------------------------
# Half a second of silence first: Ardour fades the start of an export in,
# and the plug-in has been running on silence before the transport rolls.
rate=48000 block=512
pad=$((rate / 2))
frames=$((pad + 3 * rate))
ramp_start=$((frames * 5 / 14)) ramp_end=$((frames * 11 / 14))
switch_at=$((frames * 8 / 14))
export GRISH_RATE=$rate GRISH_BLOCK=$block GRISH_FRAMES=$frames GRISH_EXPORT_PRESET=$export_preset \
    GRISH_OUT="$work/out" GRISH_SESSION_NAME=grish GRISH_PRESET=Telephone \
    GRISH_RAMP_LABEL="Distort Amount" GRISH_RAMP_START=$ramp_start GRISH_RAMP_END=$ramp_end GRISH_SWITCH_AT=$switch_at
# Plain: the modules that keep a running time of their own (WOBBLE and
# MAGNETIC drift, NOISE is random, SPACE modulates its reverb, DIGITAL's
# sample-and-hold has a phase) are off, so that the host's export and
# grish-render's output, which start at different moments of the plug-in's
# life, are the same samples. EQ, DISTORT and the gains stay.
export GRISH_PLAIN="Wobble On=0;Magnetic On=0;Noise On=0;Space On=0;Digital On=0;Distort HQ=0"
export GRISH_PRESET_PLAIN="Noise On=0;Digital On=0;Distort HQ=0"
plain_set=(--set wobOn=off --set magOn=off --set noiseOn=off --set spaceOn=off --set digOn=off --set disHq=off)
preset_plain_set=(--set noiseOn=off --set digOn=off)
# The user's edits on the saved preset (HQ on, so its latency is reported
# and made up for), the edit made the moment a preset has loaded, and those
# of a preset saved in Ardour; each in the host's units per format below.
preset_edits_set=(--set disHq=on --set disAmt=55 --set width=50 --set eqHigh=5000)
edit_after_set=(--set disAmt=70)
user_edits_set=(--set disAmt=90 --set disType=Fold --set outGain=-6)

# lua_step STEP FORMAT: one step of session.lua, in a process of its own,
# on one CPU, watched. A step still running after $step_limit seconds has
# hung: that is a failure, never tried again, and where each of Ardour's
# threads waits goes to the output (gdb). Ardour 7.3 now and then aborts or
# segfaults as it tears an export down, after the file is written, with no
# plug-in on the track too (--survey counts it): only such a crash after
# the step's work is done is run again, up to three times, from the same
# saved session (a step saves before it exports). Anything else fails.
pin=()
taskset -c "$(($(nproc) - 1))" true 2>/dev/null && pin=(taskset -c "$(($(nproc) - 1))")
tries=4
step_limit=60
# Why the last lua_step failed, for the caller's FAIL line.
step_error=
step_rc=0
running_after() { # pid seconds: still running after that long
    local pid=$1 tenths=$(($2 * 10))
    while kill -0 "$pid" 2>/dev/null && [ "$tenths" -gt 0 ]; do
        sleep 0.1
        tenths=$((tenths - 1))
    done
    kill -0 "$pid" 2>/dev/null
}
threads_of() { # pid log: the stacks of the main thread and of those in plug-in code (all in log)
    gdb -p "$1" -batch -ex "thread apply all bt 30" 2>/dev/null | grep -E '^Thread|^#' |
        sed -E 's/ \(.*\) at / at /' >"$2"
    awk '/^Thread/ { if (block != "" && keep) printf "%s", block; block = ""; keep = ($2 == 1) }
         { block = block "      " substr($0, 1, 200) "\n" }
         /VST3PI|VST3Plugin|LV2Plugin|PluginInsert|restartComponent|MessageManagerLock/ { keep = 1 }
         END { if (keep) printf "%s", block }' "$2"
    [ "$keep" = 1 ] && echo "      (every thread: $2)"
}
crash_kind() { # log exit-code: the kind of crash, or nothing
    case "$2" in
        134 | 139) ;;
        *) return ;;
    esac
    local what
    what=$(grep -oE 'corrupt[a-z ()!_.-]*|double free[a-z ()!]*|free\(\)[a-z :]*[a-z]' "$1" | head -n 1)
    [ -z "$what" ] && what=$([ "$2" = 139 ] && echo "segmentation fault" || echo "abort")
    echo "$what"
}
work_done() { # step log: the step got as far as its export (or, recording, its region)
    if [ "$1" = record ]; then
        grep -q '^REGION' "$2"
    else
        grep -qE '^EXPORT	[^	]+	ok$' "$2"
    fi
}
lua_step() {
    local step=$1 log="$work/$2-$1.log" try rc pid kind
    step_error=
    for ((try = 1; try <= tries; try++)); do
        [ "$step" = record ] && rm -rf "$GRISH_SESSION_DIR"
        GRISH_STEP=$step "${pin[@]}" ardour7-lua "$here/ardour-check/session.lua" </dev/null >"$log" 2>&1 &
        pid=$!
        if running_after "$pid" "$step_limit"; then
            step_error="$2 $step hung: still running after $step_limit s"
            note "$step_error; where Ardour waits:"
            threads_of "$pid" "$work/$2-$1.threads"
            kill -9 "$pid" 2>/dev/null
            wait "$pid" 2>/dev/null
            return 1
        fi
        wait "$pid"
        rc=$?
        step_rc=$rc
        [ $rc = 0 ] && return 0
        kind=$(crash_kind "$log" $rc)
        if [ -z "$kind" ] || ! work_done "$step" "$log"; then
            step_error="$2 $step: exit code $rc${kind:+ ($kind)}$(work_done "$step" "$log" || echo ', before its work was done')"
            return 1
        fi
        [ $try -lt $tries ] && note "(Ardour crashed tearing down $2 $step after its work was done: $kind; again)"
    done
    step_error="$2 $step: Ardour crashed $tries times in a row"
    return 1
}
exported() { # format step [export name]: the step's export is there
    local name=${3:-$2}
    grep -qx "EXPORT	$name	ok" "$work/$1-$2.log" 2>/dev/null && [ -s "$work/out/$name.wav" ]
}

# --- The VST3 scan -------------------------------------------------------------
if [ -n "$vst3" ]; then
    # The scanner finds Ardour's libraries only on LD_LIBRARY_PATH; it
    # writes the cache that ardour7-lua reads (which never scans itself).
    if LD_LIBRARY_PATH="$(dirname "$scanner")" "$scanner" -f "$work/vst3/$(basename "$vst3")" >"$work/scan.log" 2>&1 &&
        info=$(cat "$XDG_CACHE_HOME"/ardour7/vst/*.v3i 2>/dev/null) && [[ $info == *'name="Tolvane Grish"'* ]]; then
        pass "ardour-vst3-scanner reads the VST3 ($(grep -o ' uid="[^"]*"\| n_inputs="[0-9]*"\| n_outputs="[0-9]*"' <<<"$info" | tr -s ' \n' '  ' | sed 's/^ //; s/ $//'))"
    else
        fail "ardour-vst3-scanner cannot read the VST3:"
        tail -n 20 "$work/scan.log"
    fi
fi

# --- The session and its test signal ---------------------------------------------
# Ardour 7.3's Lua cannot import audio: a region recorded from the Dummy
# backend's (silent) inputs is overwritten on disk with the test signal.
wavtool signal "$work/signal.wav" --rate $rate --pad 0.5 --seconds 3
recorded() { # one region from the start, a file per side, long enough
    GRISH_SESSION_DIR="$work/record/grish" lua_step record session || return 1
    region=$(grep '^REGION' "$work/session-record.log" | head -n 1)
    mapfile -t sources < <(grep '^SOURCE' "$work/session-record.log" | cut -f 2)
    region_frames=$(cut -f 4 <<<"$region")
    [ ${#sources[@]} = 2 ] && [ "$(cut -f 2,3 <<<"$region")" = "0	0" ] && [ "${region_frames:-0}" -ge $frames ]
}
# A recording on a busy machine may come out in pieces; it is made again.
for ((try = 1; try <= tries; try++)); do
    recorded && break
    note "(the recording is not one stereo region from the start: $(grep -c '^REGION' "$work/session-record.log") regions," \
        "${#sources[@]} files $(grep '^ERROR' "$work/session-record.log" | cut -f 2 | head -n 1); again)"
done
if [ "$try" -le "$tries" ] && wavtool split "$work/signal.wav" "${sources[0]}" "${sources[1]}" --frames "$region_frames"; then
    rm -rf "$work/record/grish/peaks/"*
    pass "a stereo region of $region_frames frames recorded in Ardour and replaced by the test signal"
else
    fail "no stereo region recorded at the session start: ${region:-none}, ${#sources[@]} files"
    sed 's/^/      /' "$work/session-record.log" | tail -n 20
    finish
fi

# --- How often Ardour itself crashes (--survey N) -----------------------------------
# The same export steps N times each, with no plug-in on the track and with
# each format's: every exit that was not clean, by kind and by whether the
# export was already written. Crashes of a kind that also come with no
# plug-in are Ardour's; they are what lua_step tries again.
if [ "$survey" -gt 0 ]; then
    tries=1
    for format in none "${formats[@]}"; do
        export GRISH_FORMAT=$format GRISH_SESSION_DIR="$work/survey-$format/grish"
        export GRISH_PLUGIN=$([ "$format" = LV2 ] && echo https://tolvane.audio/plugins/grish || echo "Tolvane Grish")
        for step in insert deactivated; do
            rm -rf "$work/survey-$format" && mkdir -p "$work/survey-$format" && cp -a "$work/record/grish" "$work/survey-$format/"
            [ "$format" != none ] && [ "$step" = deactivated ] && GRISH_STEP=insert "${pin[@]}" \
                ardour7-lua "$here/ardour-check/session.lua" </dev/null >/dev/null 2>&1
            crashes=()
            for ((round = 1; round <= survey; round++)); do
                lua_step "$step" "survey-$format" && continue
                log="$work/survey-$format-$step.log"
                kind=$(crash_kind "$log" "$step_rc")
                if [ -n "$kind" ]; then
                    crashes+=("$kind$(work_done "$step" "$log" && echo ', after the export' || echo ', before the export')")
                else
                    crashes+=("$step_error")
                fi
            done
            summary=$(printf '%s\n' "${crashes[@]}" | grep . | sort | uniq -c | sed 's/^ *//' | paste -sd';' | sed 's/;/; /g')
            echo "SURVEY  $format $step: ${#crashes[@]} of $survey runs did not end cleanly${summary:+: $summary}"
        done
    done
    exit 0
fi

# --- What grish-render makes of it --------------------------------------------------
references() {
    local r=("$render" "$work/signal.wav" --bits 32 --block "$block" -q)
    "${r[@]}" -o "$work/want-plain.wav" "${plain_set[@]}" &&
        "${r[@]}" -o "$work/want-preset-full.wav" --preset "$GRISH_PRESET" &&
        "${r[@]}" -o "$work/want-preset.wav" --preset "$GRISH_PRESET" "${preset_plain_set[@]}" "${preset_edits_set[@]}" &&
        "${r[@]}" -o "$work/want-edited.wav" --preset "$GRISH_PRESET" "${preset_plain_set[@]}" "${edit_after_set[@]}" &&
        "${r[@]}" -o "$work/want-user.wav" "${plain_set[@]}" "${user_edits_set[@]}" &&
        "${r[@]}" -o "$work/want-ramp-low.wav" "${plain_set[@]}" --set disAmt=10 &&
        "${r[@]}" -o "$work/want-ramp-high.wav" "${plain_set[@]}" --set disAmt=90 &&
        "$render" --list | sed -E 's/^[^ ]+ +//; s/  +.*$//' >"$work/names.txt" &&
        "$render" --list | grep -v 'not automatable' | sed -E 's/^[^ ]+ +//; s/  +.*$//' >"$work/names-automatable.txt" &&
        "$render" --list-presets | sed -E 's/^[^ ]+ +//' >"$work/presets.txt"
}
if ! references >"$work/render.log" 2>&1; then
    fail "grish-render: $(tail -n 3 "$work/render.log")"
    finish
fi
GRISH_PRESETS=$(paste -sd';' "$work/presets.txt")
export GRISH_PRESETS

# --- Each format ---------------------------------------------------------------------
skip=(--skip "$pad")
for format in "${formats[@]}"; do
    echo "== $format"
    export GRISH_FORMAT=$format GRISH_SESSION_DIR="$work/$format/grish"
    rm -f "$work/out/"*.wav
    mkdir -p "$work/$format"
    cp -a "$work/record/grish" "$work/$format/"
    if [ "$format" = VST3 ]; then
        # VST3 parameters are normalised 0..1 in Ardour; Distort Amount and
        # Width are linear, High Cut is skewed (5000 Hz lies at 0.4453006),
        # Distort Type's four items are 0, 1/3, 2/3, 1, Output's -6 dB is 0.5.
        export GRISH_PLUGIN="Tolvane Grish" GRISH_RAMP_FROM=0.1 GRISH_RAMP_TO=0.9
        export GRISH_PRESET_EDITS="Distort HQ=1;Distort Amount=0.55;Width=0.25;High Cut=0.4453006"
        export GRISH_EDIT_AFTER_PRESET="Distort Amount=0.7"
        export GRISH_USER_EDITS="Distort Amount=0.9;Distort Type=1;Output=0.5"
        host_bypass="Bypass#0:0:1" # the last Bypass: the one Ardour's bypass drives
    else
        export GRISH_PLUGIN=https://tolvane.audio/plugins/grish GRISH_RAMP_FROM=10 GRISH_RAMP_TO=90
        export GRISH_PRESET_EDITS="Distort HQ=1;Distort Amount=55;Width=50;High Cut=5000"
        export GRISH_EDIT_AFTER_PRESET="Distort Amount=70"
        export GRISH_USER_EDITS="Distort Amount=90;Distort Type=3;Output=-6"
        host_bypass="Enabled#1:1:0" # the lv2:enabled port
    fi
    log="$work/$format-insert.log"
    if ! lua_step insert "$format" || ! exported "$format" insert plain; then
        fail "$format: Ardour does not load it and export: $(grep -E '^ERROR' "$log" | head -n 1)${step_error:+ ($step_error)}"
        tail -n 15 "$log" | sed 's/^/      /'
        continue
    fi
    pass "$format: Ardour loads it ($(grep '^INFO	loaded' "$log" | cut -f 3,4 | tr '\t' ' '))"

    # The parameter list: ours all there by name, and one Bypass.
    grep '^PARAM' "$log" | cut -f 2,4 >"$work/$format-params.txt"
    count=$(wc -l <"$work/$format-params.txt")
    ports=$(grep '^port' "$work/$format-params.txt" | cut -f 2 | paste -sd, - | sed 's/,/, /g')
    properties=$(grep -c '^property' "$work/$format-params.txt")
    bypasses=$(cut -f 2 "$work/$format-params.txt" | grep -cx Bypass)
    # Ardour lists a VST3's automatable parameters only (the variation is
    # not one); an LV2's properties all.
    expected_names="$work/names.txt"
    [ "$format" = VST3 ] && expected_names="$work/names-automatable.txt"
    missing=$(cut -f 2 "$work/$format-params.txt" | sort | comm -13 - <(sort "$expected_names") | paste -sd, -)
    listed="$count parameters"
    [ "$properties" -gt 0 ] && listed+=" ($properties LV2 properties and the ports $ports)"
    listed+=", $bypasses named Bypass"
    if [ -n "$missing" ]; then
        fail "$format parameter list: $listed; not listed: $missing"
    else
        pass "$format parameter list: $listed; all $(wc -l <"$expected_names") of ours $([ "$format" = VST3 ] && echo 'that hosts automate ')by name among them"
    fi
    if [ "$bypasses" = 1 ]; then
        pass "$format: one parameter named Bypass"
    elif [ "$bypasses" = 2 ] && [ "$allow_two_bypass" = 1 ]; then
        warn "$format: 2 parameters named Bypass, ours and the wrapper's (allowed by --allow-two-bypass)"
    else
        fail "$format: $bypasses parameters named Bypass, expected 1"
    fi
    found=$(grep -c '^PRESET' "$log")
    if [ "$found" = "$(wc -l <"$work/presets.txt")" ]; then
        pass "$format: Ardour finds all $found factory presets by name"
    else
        fail "$format: Ardour finds $found of $(wc -l <"$work/presets.txt") factory presets: not $(grep '^PRESET' "$log" | cut -f 2 | sort | comm -13 - <(sort "$work/presets.txt") | paste -sd, -)"
    fi

    check "$format export, drifting modules off, against grish-render" \
        wavtool compare "$work/out/plain.wav" "$work/want-plain.wav" "${skip[@]}" --limit -100

    # A factory preset: as a whole it holds noise, so only its level and
    # treble can match; without NOISE and DIGITAL, its samples.
    if lua_step preset-full "$format" && exported "$format" preset-full; then
        check "$format preset $GRISH_PRESET, against grish-render --preset" \
            wavtool levels "$work/out/preset-full.wav" "$work/want-preset-full.wav" "${skip[@]}" --limit 0.15
        check "$format preset $GRISH_PRESET changes the sound" \
            wavtool differs "$work/out/preset-full.wav" "$work/out/plain.wav" "${skip[@]}" --least -20
    else
        fail "$format: no export with the preset $GRISH_PRESET${step_error:+ ($step_error)}"
    fi
    if [ "$format" = VST3 ]; then
        # What Ardour shows after the preset, against the preset's own values.
        values=$(grep '^VALUE-PRESET' "$work/$format-preset-full.log" | cut -f 4,5 | paste -sd';')
        wrong=
        for want in "Width=0.000000" "Output=0.797222" "Distort Amount=0.400000" "Distort Type=0.666667" \
            "Wobble On=0.000000" "Magnetic On=0.000000" "Space On=0.000000" "Noise On=1.000000"; do
            [[ ";${values//	/=};" == *";$want;"* ]] || wrong+=" $want"
        done
        if [ -z "$wrong" ]; then
            pass "VST3: Ardour shows the preset's values (Width 0, Output +4.7 dB, Diode at 40 %, WOBBLE/MAGNETIC/SPACE off)"
        else
            fail "VST3: after the preset Ardour does not show:$wrong"
        fi
    else
        # Ardour only shows what it last sent itself; it does not read the
        # plug-in's properties back, so after a preset they read 0.
        nonzero=$(grep '^VALUE-PRESET	property' "$work/$format-preset-full.log" | cut -f 5 | grep -cv '^0\.000000$')
        note "LV2: after the preset Ardour shows $nonzero of $properties properties as other than 0 (it does not read them back)"
    fi
    if lua_step preset "$format" && exported "$format" preset; then
        check "$format preset $GRISH_PRESET without NOISE and DIGITAL, four edits, HQ on (latency $(grep '^LATENCY' "$work/$format-preset.log" | cut -f 2) samples), against grish-render" \
            wavtool compare "$work/out/preset.wav" "$work/want-preset.wav" "${skip[@]}" --limit -90
    else
        fail "$format: no export of the saved session${step_error:+ ($step_error)}"
    fi

    # The saved session in a new process: the same values, the same sound.
    if lua_step reloaded "$format" && exported "$format" reloaded; then
        check "$format session saved and loaded in a new ardour7-lua: the same sound" \
            wavtool compare "$work/out/reloaded.wav" "$work/out/preset.wav" "${skip[@]}" --limit -100
        # Of an LV2's properties Ardour shows only what it sent itself in
        # this process, so after loading they read 0: its ports are compared.
        saved=$(grep '^VALUE-SAVED' "$work/$format-preset.log" | cut -f 2-5 | grep -v '^property')
        reloaded=$(grep '^VALUE-RELOADED' "$work/$format-reloaded.log" | cut -f 2-5 | grep -v '^property')
        differing=$(diff <(echo "$saved") <(echo "$reloaded") | grep -c '^>')
        shown="all $(wc -l <<<"$saved") values Ardour shows"
        [ "$format" = LV2 ] && shown="the $(wc -l <<<"$saved") ports' values Ardour shows (its properties read 0 after loading: $(grep -c '^VALUE-RELOADED	property.*	0\.000000$' "$work/$format-reloaded.log") of $properties)"
        if [ -n "$saved" ] && [ "$differing" = 0 ]; then
            pass "$format session loaded again: $shown are those saved"
        else
            fail "$format session loaded again: $differing of $shown differ from those saved"
        fi
    else
        fail "$format: the saved session does not load and export${step_error:+ ($step_error)}"
    fi

    # A host edit the moment a preset has loaded, before the plug-in has told
    # Ardour the preset moved its values: it stays.
    if lua_step edited "$format" && exported "$format" edited; then
        check "$format host edit right after the preset load, against grish-render" \
            wavtool compare "$work/out/edited.wav" "$work/want-edited.wav" "${skip[@]}" --limit -90
        edited=$(grep '^VALUE-EDITED' "$work/$format-edited.log" | grep -P '\tDistort Amount\t' | head -n 1 | cut -f 5)
        if [ "$format" = LV2 ] || [ "$edited" = 0.700000 ]; then
            pass "$format: the edit shows after the preset load (Distort Amount ${edited:-?})"
        else
            fail "$format: after the edit Ardour shows Distort Amount ${edited:-nothing}, not 0.700000"
        fi
    else
        fail "$format: no export with an edit right after a preset${step_error:+ ($step_error)}"
    fi

    # A preset of Ardour's own, saved and loaded again (the VST3 loads it
    # through the component's state and setComponentState, under Ardour's lock).
    if lua_step user-preset "$format" && exported "$format" user-preset; then
        check "$format preset saved in Ardour and loaded again over Default, against grish-render" \
            wavtool compare "$work/out/user-preset.wav" "$work/want-user.wav" "${skip[@]}" --limit -90
    else
        fail "$format: no export with a preset saved in Ardour and loaded again${step_error:+ ($step_error)}"
    fi

    if lua_step ramp "$format" && exported "$format" ramp; then
        check "$format automation ramp on Distort Amount, 10 % to 90 % over frames $ramp_start..$ramp_end" \
            wavtool ramp "$work/out/ramp.wav" "$work/want-ramp-low.wav" "$work/want-ramp-high.wav" "${skip[@]}" \
            --start $ramp_start --end $ramp_end --block $block --limit -100
    else
        fail "$format: no export with the automation ramp${step_error:+ ($step_error)}"
    fi

    # The host's bypass: the dry input, sample for sample.
    for step in host-bypass deactivated; do
        what="Ardour's bypass switch"
        [ $step = deactivated ] && what="the plug-in deactivated in Ardour"
        if lua_step $step "$format" && exported "$format" $step; then
            check "$format $what: the dry input" \
                wavtool compare "$work/out/$step.wav" "$work/signal.wav" "${skip[@]}" --limit -100
        else
            fail "$format: no export with $what${step_error:+ ($step_error)}"
        fi
    done
    # Switched on partway by automation, through our Bypass and through the
    # control Ardour's bypass drives: wet up to the switch, then the dry
    # input, with a crossfade between (a hard cut clicks).
    for how in "own:Bypass#1:0:1:our Bypass parameter" "host:$host_bypass:the host's bypass control"; do
        IFS=: read -r name spec off on what <<<"$how"
        step=switch-$name
        if GRISH_SWITCH="$spec:$off:$on" lua_step "$step" "$format" && exported "$format" "$step"; then
            check "$format bypass switched on at frame $switch_at by automation of $what" \
                wavtool switch "$work/out/$step.wav" "$work/want-plain.wav" "$work/signal.wav" "${skip[@]}" \
                --at $switch_at --block $block --limit -100
        else
            fail "$format: no export with $what automated: $(grep '^ERROR' "$work/$format-$step.log" | head -n 1)${step_error:+ ($step_error)}"
        fi
    done
done
finish
