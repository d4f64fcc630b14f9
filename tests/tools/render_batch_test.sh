#!/usr/bin/env bash
# grish-render on many files, in every format, with its report, and writing
# its output safely: FIFOs, links, standard output, read-only folders and a
# full disk (a file-size limit: never the machine's own /dev/full).
set -u
render="$1"
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
chmod 755 "$work" # the read-only case runs as an unprivileged user when we are root
cd "$work" || exit 1
passed=0
failed=0

ok() { # description, condition...
    local what="$1"
    shift
    if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $what"; fi
}
run() { # description, expected exit (0 or x), expected text in stdout/stderr, command...
    local what="$1" want="$2" text="$3"
    shift 3
    "$@" >out.txt 2>err.txt
    local code=$?
    if { [ "$want" = 0 ] && [ $code -ne 0 ]; } || { [ "$want" != 0 ] && [ $code -eq 0 ]; } ||
        { [ -n "$text" ] && ! grep -qi -- "$text" out.txt err.txt; }; then
        failed=$((failed + 1))
        echo "FAIL: $what (exit $code)"
        cat out.txt err.txt | head -n 20
    else
        passed=$((passed + 1))
    fi
}
magic_is() { [ "$(head -c 4 "$1")" = "$2" ]; }
no_leftovers() { ! ls -A "${1:-.}" | grep -q 'grish-'; }

"$render" --seconds 0.6 -q -o demo.wav

# --- Formats: each written, then read back --------------------------------
for entry in wav:RIFF rf64:RF64 aiff:FORM flac:fLaC ogg:OggS opus:OggS mp3:; do
    f=${entry%%:*}
    run "writes $f" 0 "" "$render" demo.wav -q -o "d.$f"
    [ -n "${entry#*:}" ] && ok "$f has its own header" magic_is "d.$f" "${entry#*:}"
    run "reads $f, writes the same format beside it" 0 "d-grish.$f" "$render" "d.$f"
done
run "--format over the input's format" 0 "24-bit FLAC" "$render" demo.wav --format flac -o fmt.flac
run "--bits same keeps 16 bits" 0 "16-bit" "$render" d-grish.wav --bits 16 -o d16.wav
run "--bits same" 0 "16-bit" "$render" d16.wav --bits same -o same.wav
run "Opus rates" x "Opus holds 8, 12, 16, 24 or 48 kHz, not 44100" "$render" --rate 44100 --seconds 0.2 -o x.opus
run "FLAC has no float" x "FLAC holds 16 or 24-bit" "$render" --seconds 0.2 --bits 32 -o x.flac
python3 - <<'PY'
import struct, wave
for name, channels, rate in (("three.wav", 3, 48000), ("slow.wav", 1, 6000)):
    with wave.open(name, "wb") as w:
        w.setnchannels(channels); w.setsampwidth(2); w.setframerate(rate)
        w.writeframes(struct.pack("<h", 1000) * channels * 4800)
PY
run "a rate out of range names the range" x "6000 Hz.*8000 to 384000" "$render" slow.wav -o x.wav
run "more than two channels" x "only mono and stereo" "$render" three.wav -o x.wav

# --- Options --------------------------------------------------------------
"$render" --seconds 0.3 -q --set disAmt=60 --set eqHigh=8000 --set spacePre=40 --set inGain=-6 -o by-id.wav
run "parameters by name and any case, values with units" 0 "" "$render" --seconds 0.3 -q \
    --set "Distort Amount=60" --set eqhigh=8k --set spacePre=0.04s --set "INGAIN=-6 dB" -o by-name.wav
ok "by name and unit, the same sound" cmp -s by-id.wav by-name.wav
run "a unit the parameter does not take" x "inGain takes a number in dB" "$render" --set inGain=8k
run "--rate ignored for a file" 0 "demo signal only" "$render" demo.wav --rate 44100 -o r.wav
run "-q prints nothing" 0 "" "$render" demo.wav -q -o q.wav
ok "-q: nothing at all" test ! -s out.txt -a ! -s err.txt

# --- A batch --------------------------------------------------------------
mkdir -p lib/drums/kicks lib/keys
cp demo.wav lib/drums/loop.wav
cp d.flac lib/drums/kicks/kick.flac
"$render" --seconds 0.25 --set inGain=-12 -q -o lib/keys/chord.aiff
cp three.wav lib/keys/wide.wav
echo "not audio" >lib/keys/notes.wav
run "a folder, two presets, 3 at once: the bad files fail, the rest go on" x "wide.wav has 3 channels" \
    "$render" -r lib -O out --preset tape --preset clean -j 3
ok "... and names the file that is not audio" grep -q "notes.wav is not a readable audio file" err.txt
ok "... and the summary counts them" grep -q "10 outputs: 6 written, 0 skipped, 4 failed" out.txt
ok "the output tree mirrors the input tree" test -f out/drums/kicks/kick-tape.flac -a -f out/keys/chord-clean.aiff
"$render" -r lib -O out1 --preset tape --preset clean -j 1 -q 2>/dev/null
ok "-j 1 and -j 3 write the same bytes" diff -r out out1
"$render" lib/drums/kicks/kick.flac --preset tape -q -o single.flac
ok "a batch file is the file rendered alone" cmp -s single.flac out/drums/kicks/kick-tape.flac
cp out/drums/loop-tape.wav before.wav
run "existing outputs are skipped" x "Skipped .*loop-tape.wav: it exists" "$render" -r lib -O out --preset tape --preset clean
ok "... and left alone" cmp -s before.wav out/drums/loop-tape.wav
run "--overwrite replaces them" x "6 written" "$render" -r lib -O out --preset tape --preset clean --overwrite
run "without -r only the folder itself" 0 "" "$render" lib/keys -O top --dry-run
ok "... lists its own files" grep -q "would write .*top/chord.aiff" out.txt
ok "... not those below" bash -c '! grep -q kick out.txt'
run "--dry-run" 0 "would write .*dry/drums/kicks/kick.flac from .*through Worn Cassette" "$render" -r lib -O dry \
    --preset "Worn Cassette" --dry-run
ok "... writes nothing" test ! -e dry
run "--name" 0 "would write .*named/tape_loop.wav" "$render" lib/drums -O named --preset tape \
    --name "{preset}_{stem}.{ext}" --dry-run
run "--name with an unknown field" x "knows {stem}, {preset} and {ext}" "$render" lib -O n --name "{date}.wav"
"$render" -r lib -O s --dry-run --shard 1/2 | sort >shard1.txt
"$render" -r lib -O s --dry-run --shard 2/2 | sort >shard2.txt
"$render" -r lib -O s --dry-run | sort >all.txt
ok "two shards are disjoint and make up the list" bash -c \
    '[ -s shard1.txt ] && [ -s shard2.txt ] && [ -z "$(comm -12 shard1.txt shard2.txt)" ] &&
     sort shard1.txt shard2.txt | cmp -s - all.txt'
run "a bad shard" x "K/N" "$render" --shard 3/2
run "the input is never overwritten" x "would overwrite the input" "$render" lib/drums -O lib/drums --name "{stem}.{ext}"
ok "... and stays as it was" cmp -s demo.wav lib/drums/loop.wav
run "-o with several inputs" x "give an output folder with -O" "$render" demo.wav d.flac -o x.wav

# --- The report -----------------------------------------------------------
"$render" --seconds 0.3 --set inGain=12 --set outGain=12 -q -o hot.wav
run "clipping is counted" 0 "samples clipped at full scale (peak +" "$render" hot.wav --bits 16 -o hot16.wav
run "--no-clip fails instead" x "not written (--no-clip)" "$render" hot.wav --no-clip -o hot24.wav
ok "... and writes nothing" test ! -e hot24.wav
run "float output does not clip" 0 "" "$render" hot.wav --bits 32 --no-clip -o hot32.wav
run "CSV and JSON" 0 "" "$render" demo.wav hot.wav -O rep --report rep.csv -q
ok "CSV: a header and a row per output" test "$(wc -l <rep.csv)" = 3
ok "CSV: integrated loudness of the input" bash -c 'grep -q "^input,output,.*in_integrated_lufs" rep.csv'
"$render" demo.wav hot.wav --bits 16 -O rep --overwrite --report rep.json -q 2>/dev/null
ok "JSON: true peaks, loudness and the clip count" python3 -c '
import json, sys
r = json.load(open("rep.json"))
files = {f["input"].split("/")[-1]: f for f in r["files"]}
assert r["summary"]["written"] == 2, r["summary"]
demo, hot = files["demo.wav"], files["hot.wav"]
assert demo["clipped_samples"] == 0 and hot["clipped_samples"] > 0, hot
assert -40 < demo["out"]["integrated_lufs"] < 0 and demo["out"]["true_peak_dbtp"] >= demo["out"]["peak_dbfs"]
'
run "a one-shot gets its loudness over the whole sound" 0 "shorter than 0.4 s" "$render" --seconds 0.2 -o shot.wav

# --- Safe output ----------------------------------------------------------
"$render" --seconds 0.3 -q -o reference.wav
mkfifo pipe
cat pipe >from-pipe.wav &
run "into a FIFO" 0 "" "$render" --seconds 0.3 -q -o pipe
wait
ok "... written through, and still a FIFO" bash -c 'cmp -s reference.wav from-pipe.wav && [ -p pipe ]'
echo "old" >target.wav && chmod 640 target.wav && ln -s target.wav link.wav
run "through a symlink" 0 "" "$render" --seconds 0.3 -q -o link.wav
ok "... the link stays, its target has the audio and its mode" bash -c \
    '[ -L link.wav ] && cmp -s reference.wav target.wav && [ "$(stat -c %a target.wav)" = 640 ]'
"$render" --seconds 0.3 -o - >stdout.wav 2>stdout-text.txt
ok "-o - writes the WAV to standard output, the text to stderr" bash -c \
    'cmp -s reference.wav stdout.wav && [ ! -e ./- ] && grep -q "Wrote standard output" stdout-text.txt'
"$render" --seconds 0.3 -q -o /dev/stdout | cat >dev-stdout.wav
ok "/dev/stdout into a pipe" cmp -s reference.wav dev-stdout.wav
echo "old" >linked.wav && ln linked.wav other-name.wav
run "a hard-linked file" 0 "" "$render" --seconds 0.3 -q -o linked.wav
ok "... is rewritten for both names" bash -c 'cmp -s reference.wav other-name.wav && [ "$(stat -c %h linked.wav)" = 2 ]'
mkdir locked && chmod 555 locked
as_user=()
locked_render=$render
if [ "$(id -u)" = 0 ]; then
    # That user may not reach the build folder (root's home, say): a copy here.
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    cp "$render" "$work/render-as-nobody" && chmod 755 "$work/render-as-nobody"
    locked_render="$work/render-as-nobody"
fi
run "a read-only folder" x "cannot write .*locked/out.wav: Permission denied" "${as_user[@]}" env HOME="$work" \
    "$locked_render" --seconds 0.2 -o locked/out.wav
ok "... is left empty" test -z "$(ls -A locked)"
cp reference.wav keep.wav
(ulimit -f 40 && exec "$render" --seconds 2 -o keep.wav) >out.txt 2>err.txt
code=$?
ok "a full disk (file-size limit) fails the run" bash -c \
    "[ $code = 1 ] && grep -q 'writing .*keep.wav failed: File too large' err.txt"
ok "... leaves the old file" cmp -s reference.wav keep.wav
ok "... and no temporary file" no_leftovers

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
