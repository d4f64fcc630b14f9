#!/usr/bin/python3
"""Whether a change moved the sound: one input, every factory preset (and the
defaults), through two builds' grish-render. The first build saves each preset
as a state and both render that state, so presets whose values changed on
purpose still compare the processing alone; the float samples must match to
the bit.

Usage: tools/compare-builds.py NEW_GRISH_RENDER OLD_GRISH_RENDER WORK_FOLDER
       [--set ID=VALUE]...   (passed to the new build, e.g. a new switch off)
Exits with 1 when any render differs. Standard library only: the WAV
reading and the test signal are the Ardour check's (tools/ardour-check)."""
import os, re, struct, subprocess, sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "ardour-check"))
import wavtool  # noqa: E402

new, old, work = sys.argv[1], sys.argv[2], sys.argv[3]
extra = sys.argv[4:]
os.makedirs(work, exist_ok=True)

rate = 48000
inp = os.path.join(work, 'input.wav')
wavtool.write_wav(inp, rate, wavtool.test_signal(rate, 0.0, 6.0))


def samples(path):
    """The float samples of a render, as bytes, so that equal means equal to the bit."""
    _, channels = wavtool.read_wav(path)
    return [struct.pack(f'<{len(c)}f', *c) for c in channels], channels


listing = subprocess.run([new, '--list-presets'], capture_output=True, text=True, check=True).stdout
names = []
for line in listing.splitlines():
    parts = re.split(r'\s{2,}', line.strip())
    if len(parts) >= 2 and not line.startswith(' '):
        names.append(parts[1])
identical, differ = [], []
for name in ['(defaults)'] + names:
    state = os.path.join(work, 'state.xml')
    args = [] if name == '(defaults)' else ['--preset', name]
    subprocess.run([new] + args + extra + ['--save-state', state, '--bits', '32', '--tail', '2', '-q', '-o', os.path.join(work, 'new.wav'), inp], check=True)
    subprocess.run([old, '--state', state, '--bits', '32', '--tail', '2', '-o', os.path.join(work, 'old.wav'), inp],
                   check=True, stdout=subprocess.DEVNULL)
    (bytes_a, a), (bytes_b, b) = samples(os.path.join(work, 'new.wav')), samples(os.path.join(work, 'old.wav'))
    if bytes_a == bytes_b:
        identical.append(name)
    else:
        d = wavtool.max_difference(a, b, 0) if len(a) == len(b) else float('nan')
        differ.append((name, (len(a[0]), len(a)), (len(b[0]), len(b)), d))
print(f'{len(identical)} of {len(identical) + len(differ)} renders identical to the bit')
for n, sa, sb, d in differ:
    print(f'  differs: {n}: {sa} vs {sb}, largest difference {d:.3g}')
sys.exit(1 if differ else 0)
