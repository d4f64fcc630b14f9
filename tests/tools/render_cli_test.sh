#!/usr/bin/env bash
# Drives grish-render as a user would: good runs must write a WAV, bad ones
# must say why on stderr and exit non-zero without touching other files.
set -u
render="$1"
damaged_state="$2" # a state whose text is not UTF-8: the XML parser must never see it
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
cd "$work" || exit 1
passed=0
failed=0

check() { # description, expected exit (0 or nonzero), expected stderr text, command...
    local what="$1" want="$2" text="$3"
    shift 3
    "$@" >out.txt 2>err.txt
    local code=$?
    local ok=1
    if [ "$want" = 0 ] && [ $code -ne 0 ]; then ok=0; fi
    if [ "$want" != 0 ] && [ $code -eq 0 ]; then ok=0; fi
    if [ -n "$text" ] && ! grep -qi -- "$text" err.txt out.txt; then ok=0; fi
    if [ $ok = 1 ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: $what (exit $code)"
        cat err.txt
    fi
}

wav_ok() { # file
    [ -s "$1" ] && head -c 4 "$1" | grep -q RIFF
}

check "demo renders" 0 "Wrote" "$render" --seconds 1 -o demo.wav
if wav_ok demo.wav; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: demo.wav missing"; fi
check "settings by value and item text" 0 "" "$render" --seconds 0.5 --rate 44100 --block 7 \
    --set disType=Fold --set noiseType=vhs --set inGain=-6 --set eqOn=off -o set.wav
check "file in, file out" 0 "" "$render" demo.wav -o processed.wav
if wav_ok processed.wav; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: processed.wav missing"; fi
check "default output name beside the input" 0 "demo-grish.wav" "$render" demo.wav
# The variation: 0 unless asked (the sound the tool always gave), repeatable.
check "a seed" 0 "" "$render" --seconds 1 --seed 4242 -o seeded.wav
check "the same seed again" 0 "" "$render" --seconds 1 --seed 4242 -o seeded-again.wav
check "seed 0" 0 "" "$render" --seconds 1 --seed 0 -o seed-zero.wav
if cmp -s seeded.wav seeded-again.wav && cmp -s seed-zero.wav demo.wav && ! cmp -s seeded.wav demo.wav; then
    passed=$((passed + 1))
else
    failed=$((failed + 1))
    echo "FAIL: a seed repeats itself, 0 is the default, another one differs"
fi
check "bad seed" x "whole number from 0 to 999999" "$render" --seed -3
check "list" 0 "noiseType" "$render" --list
check "help" 0 "Usage" "$render" --help

check "unknown option" x "unknown option" "$render" --frobnicate
check "unknown parameter" x "unknown parameter" "$render" --set nope=1
check "value out of range" x "between -24 and 12" "$render" --set inGain=40
check "not a number" x "wants a number" "$render" --set mix=loud
check "unknown item" x "Vinyl, Tape" "$render" --set noiseType=Radio
check "bad block size" x "block" "$render" --block 0
check "bad rate" x "rate" "$render" --rate 1000
check "missing value" x "needs a value" "$render" -o
check "missing input" x "no such file" "$render" nothere.wav
echo "this is not audio" > text.wav
check "not audio" x "not a readable audio file (this build reads WAV, RF64, AIFF, FLAC" "$render" text.wav -o x.wav
cp demo.wav keep.wav
check "never overwrites its input" x "overwrite the input" "$render" keep.wav -o keep.wav
if cmp -s demo.wav keep.wav; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: input changed"; fi
mkdir locked && chmod a-w locked
# Even root cannot create files under /proc.
check "unwritable output" x "cannot write" "$render" --seconds 0.2 -o /proc/grish-out.wav
check "output is a folder" x "folder" "$render" --seconds 0.2 -o locked

# Mono 16-bit input at an odd rate, written with the standard library.
/usr/bin/python3 - <<'PY'
import math, struct, wave
with wave.open("mono16.wav", "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(22050)
    w.writeframes(b"".join(struct.pack("<h", int(12000 * math.sin(i * 0.05))) for i in range(22050)))
PY
check "mono 16-bit in, 32-bit float out" 0 "1 ch, 22050 Hz, 32-bit" "$render" mono16.wav --bits 32 -o mono-out.wav
check "16-bit out" 0 "16-bit" "$render" --seconds 0.3 --bits 16 -o b16.wav
check "bad bit depth" x "16, 24, 32 or same" "$render" --bits 20
check "summary" 0 "real time" "$render" --seconds 0.3 -o s.wav

check "preset" 0 "" "$render" --seconds 0.3 --preset tape -o tape.wav
check "unknown preset" x "unknown preset" "$render" --preset loud
check "factory preset by its full name, any case" 0 "" "$render" --seconds 0.2 --preset "worn CASSETTE" -o worn.wav
# The user's presets live in the settings folder (here in a private home).
real_home=$HOME
export HOME="$work/home"
presets="$HOME/.config/tolvane/presets"
mkdir -p "$presets"
cat >"$presets/Mine.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<PARAMETERS presetName="Mine Own"><PARAM id="disType" value="3"/><PARAM id="mix" value="42"/></PARAMETERS>
XML
check "presets listed with categories" 0 "Broadcast *Telephone" "$render" --list-presets
check "user presets listed" 0 "User *Mine Own" "$render" --list-presets
check "user preset by name" 0 "" "$render" --seconds 0.2 --preset "mine own" -o mine.wav
check "preset file" 0 "" "$render" --seconds 0.2 --preset "$presets/Mine.xml" -o minefile.wav
if cmp -s mine.wav minefile.wav; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: same preset, different audio"; fi
printf '<PARAMETERS><PARAM id="mix" value="250"/></PARAMETERS>' >bad-preset.xml
check "preset file with a value out of range" x "does not fit" "$render" --preset bad-preset.xml
check "preset file that is not XML" x "not a preset file" "$render" --preset text.wav
export HOME=$real_home
check "state saved" 0 "" "$render" --seconds 0.2 --set disType=Fold --set mix=42 --save-state fold.state -o a.wav
check "state loaded, the settings come back" 0 "" "$render" --seconds 0.2 --state fold.state --save-state again.state -o b.wav
if cmp -s fold.state again.state; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: state differs"; fi
if cmp -s a.wav b.wav; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: same state, different audio"; fi
same_file() { # description, file, file
    if cmp -s "$2" "$3"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $1"; fi
}
# A/B: the state above holds the edited setup A and an untouched B.
check "setup A of a state" 0 "" "$render" --seconds 0.2 --state fold.state --setup a -o setup-a.wav
same_file "setup A is the saved sound" a.wav setup-a.wav
check "setup B of a state" 0 "" "$render" --seconds 0.2 --state fold.state --setup B -o setup-b.wav
check "the defaults" 0 "" "$render" --seconds 0.2 -o defaults.wav
same_file "setup B is the untouched one" defaults.wav setup-b.wav
# HQ delays the sound; the tool takes the delay back out, so with nothing
# shaped the file is the same as without HQ.
check "HQ, nothing shaped" 0 "" "$render" --seconds 0.5 --preset Clean --set disHq=on -o clean-hq.wav
check "no HQ" 0 "" "$render" --seconds 0.5 --preset Clean -o clean.wav
same_file "HQ lines up with the input" clean.wav clean-hq.wav
check "setup without a state" x "setup of a --state file" "$render" --setup B
check "unknown setup" x "wants A or B" "$render" --state fold.state --setup C
check "missing state" x "cannot read the state" "$render" --state nothere.state
check "garbage state" x "not a Tolvane Grish state" "$render" --state text.wav
check "damaged state" x "not a Tolvane Grish state" "$render" --state "$damaged_state"

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
