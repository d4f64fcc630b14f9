#!/usr/bin/python3
"""Whether a change moved the sound: one input, every factory preset (and the
defaults), through two builds' grish-render. The first build saves each preset
as a state and both render that state, so presets whose values changed on
purpose still compare the processing alone; the float samples must match to
the bit.

Usage: tools/compare-builds.py NEW_GRISH_RENDER OLD_GRISH_RENDER WORK_FOLDER
       [--set ID=VALUE]...   (passed to the new build, e.g. a new switch off)
Exits with 1 when any render differs. Needs Debian's python3-numpy."""
import re, subprocess, sys, os, struct, numpy as np
new, old, work = sys.argv[1], sys.argv[2], sys.argv[3]
extra = sys.argv[4:]
os.makedirs(work, exist_ok=True)

def write_wav(path, data, rate):
    frames = data.astype('<f4').tobytes()
    fmt = struct.pack('<HHIIHH', 3, data.shape[1], rate, rate * 4 * data.shape[1], 4 * data.shape[1], 32)
    with open(path, 'wb') as f:
        f.write(b'RIFF' + struct.pack('<I', 4 + 8 + len(fmt) + 8 + len(frames)) + b'WAVE')
        f.write(b'fmt ' + struct.pack('<I', len(fmt)) + fmt)
        f.write(b'data' + struct.pack('<I', len(frames)) + frames)

def read_wav(path):
    b = open(path, 'rb').read()
    pos = 12
    channels = 2
    while pos < len(b):
        cid, size = b[pos:pos + 4], struct.unpack('<I', b[pos + 4:pos + 8])[0]
        if cid == b'fmt ':
            channels = struct.unpack('<H', b[pos + 10:pos + 12])[0]
        if cid == b'data':
            return np.frombuffer(b[pos + 8:pos + 8 + size], dtype='<f4').reshape(-1, channels)
        pos += 8 + size + (size & 1)
    raise SystemExit('no data in ' + path)

rate = 48000
t = np.arange(rate * 6) / rate
rng = np.random.default_rng(5)
sig = np.stack([0.4 * np.sin(2 * np.pi * 110 * t) * (t % 1 < 0.5) + 0.05 * rng.standard_normal(t.size),
                0.3 * np.sin(2 * np.pi * 330 * t + 1) + 0.05 * rng.standard_normal(t.size)], axis=1)
inp = os.path.join(work, 'input.wav')
write_wav(inp, sig, rate)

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
    a, b = read_wav(os.path.join(work, 'new.wav')), read_wav(os.path.join(work, 'old.wav'))
    if a.shape == b.shape and a.tobytes() == b.tobytes():
        identical.append(name)
    else:
        d = np.max(np.abs(a[:min(len(a), len(b))] - b[:min(len(a), len(b))])) if a.size and b.size else float('nan')
        differ.append((name, a.shape, b.shape, d))
print(f'{len(identical)} of {len(identical) + len(differ)} renders identical to the bit')
for n, sa, sb, d in differ:
    print(f'  differs: {n}: {sa} vs {sb}, largest difference {d:.3g}')
sys.exit(1 if differ else 0)
