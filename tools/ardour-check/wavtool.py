#!/usr/bin/env python3
"""WAV files for tools/test-ardour.sh: the test signal it plays through
Ardour, the mono files that stand in for a recording, and the figures that
compare an export with the render tool's output. Standard library only, so
the check needs nothing beyond Debian's python3. Each comparison prints its
figures on one line and exits 0 when they pass, 1 when not.

  signal OUT --rate HZ --pad S --seconds S   the stereo test signal
  split IN LEFT RIGHT --frames N             each channel as a mono file of N frames
  compare GOT WANT --skip N --limit DB       at most DB apart after N frames
  differs GOT OTHER --skip N --least DB      at least DB apart somewhere (the sound changed)
  levels GOT WANT --skip N --limit DB [--window S]  level and treble level, 100 ms (S) at a time,
                                             within DB (for sounds that hold random parts)
  ramp GOT LOW HIGH --skip N --start F --end F --block N --limit DB
                                             LOW before the ramp, HIGH after it, and in
                                             between moving steadily from one to the other
  switch GOT WET DRY --skip N --at F --block N --limit DB
                                             WET until the switch at F, then DRY exactly,
                                             crossing over gradually (no click)
"""
import argparse
import math
import struct
import sys


def read_wav(path):
    """Returns (rate, channels as lists of floats)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit(f"{path}: not a WAV file")
    pos, fmt, samples = 12, None, None
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
            if fmt[0] == 0xFFFE:  # extensible: the sub-format's first two bytes are the plain code
                fmt = (struct.unpack("<H", body[24:26])[0],) + fmt[1:]
        elif tag == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    if fmt is None or samples is None:
        sys.exit(f"{path}: no fmt or data chunk")
    code, channels, rate, _, _, bits = fmt
    width = bits // 8
    count = len(samples) // width
    if code == 3 and bits == 32:
        values = struct.unpack(f"<{count}f", samples[:count * 4])
    elif code == 3 and bits == 64:
        values = struct.unpack(f"<{count}d", samples[:count * 8])
    elif code == 1 and bits == 16:
        values = [v / 32768.0 for v in struct.unpack(f"<{count}h", samples[:count * 2])]
    elif code == 1 and bits == 32:
        values = [v / 2147483648.0 for v in struct.unpack(f"<{count}i", samples[:count * 4])]
    elif code == 1 and bits == 24:
        values = []
        for i in range(0, count * 3, 3):
            v = samples[i] | samples[i + 1] << 8 | samples[i + 2] << 16
            values.append((v - (1 << 24) if v & 0x800000 else v) / 8388608.0)
    else:
        sys.exit(f"{path}: unsupported format {code}/{bits} bits")
    return rate, [list(values[c::channels]) for c in range(channels)]


def write_wav(path, rate, channels):
    frames = len(channels[0])
    interleaved = [ch[i] for i in range(frames) for ch in channels]
    body = struct.pack(f"<{len(interleaved)}f", *interleaved)
    n = len(channels)
    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(body), b"WAVE", b"fmt ", 16, 3, n, rate,
                         rate * n * 4, n * 4, 32, b"data", len(body))
    with open(path, "wb") as f:
        f.write(header + body)


def db(value):
    return "-inf" if value <= 0 else f"{20 * math.log10(value):.1f}"


def test_signal(rate, pad, seconds):
    """Silence, then tones and a little deterministic noise, each channel its
    own, with a slow swell so level-dependent stages are heard at several
    levels; it ends at a zero crossing of its envelope."""
    lead = int(round(pad * rate))
    n = int(round(seconds * rate))
    seed = 12345
    left, right = [0.0] * lead, [0.0] * lead
    for i in range(n):
        t = i / rate
        swell = 0.55 + 0.45 * math.sin(2 * math.pi * 0.7 * t)
        fade = min(1.0, i / (0.01 * rate), (n - 1 - i) / (0.01 * rate))
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        noise = (seed / 0x7FFFFFFF - 0.5) * 0.02
        left.append(fade * (swell * (0.35 * math.sin(2 * math.pi * 110 * t) + 0.12 * math.sin(2 * math.pi * 1250 * t))
                            + noise))
        right.append(fade * (swell * (0.30 * math.sin(2 * math.pi * 165 * t) + 0.10 * math.sin(2 * math.pi * 2300 * t))
                             - noise))
    return [left, right]


def max_difference(a, b, first, last=None):
    """The largest difference over frames [first, last) of any channel."""
    last = min(len(a[0]), len(b[0]), last if last is not None else len(a[0]))
    worst = 0.0
    for ca, cb in zip(a, b):
        for i in range(first, last):
            worst = max(worst, abs(ca[i] - cb[i]))
    return worst


def within(value, limit_db):
    return value == 0 or 20 * math.log10(value) <= limit_db


def rms(values):
    return math.sqrt(sum(v * v for v in values) / len(values)) if values else 0.0


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("signal")
    p.add_argument("out")
    p.add_argument("--rate", type=int, default=48000)
    p.add_argument("--pad", type=float, default=0.5)
    p.add_argument("--seconds", type=float, default=3.0)
    p = sub.add_parser("split")
    p.add_argument("input")
    p.add_argument("left")
    p.add_argument("right")
    p.add_argument("--frames", type=int, required=True)
    for name, refs in (("compare", ["want"]), ("differs", ["other"]), ("levels", ["want"]),
                       ("ramp", ["low", "high"]), ("switch", ["wet", "dry"])):
        p = sub.add_parser(name)
        p.add_argument("got")
        for ref in refs:
            p.add_argument(ref)
        p.add_argument("--skip", type=int, default=0)
        p.add_argument("--least" if name == "differs" else "--limit", type=float, required=True, dest="db")
        if name == "ramp":
            p.add_argument("--start", type=int, required=True)
            p.add_argument("--end", type=int, required=True)
        if name == "switch":
            p.add_argument("--at", type=int, required=True)
        if name in ("ramp", "switch"):
            p.add_argument("--block", type=int, default=512)
        if name == "levels":
            p.add_argument("--window", type=float, default=0.1, help="seconds a level is taken over")
    args = parser.parse_args()

    if args.command == "signal":
        write_wav(args.out, args.rate, test_signal(args.rate, args.pad, args.seconds))
        return 0
    if args.command == "split":
        rate, channels = read_wav(args.input)
        if len(channels) != 2:
            sys.exit(f"{args.input}: {len(channels)} channels, expected 2")
        for ch, out in zip(channels, (args.left, args.right)):
            write_wav(out, rate, [(ch + [0.0] * args.frames)[:args.frames]])
        return 0

    rate, got = read_wav(args.got)
    refs = [read_wav(getattr(args, name))[1] for name in ("want", "other", "low", "high", "wet", "dry")
            if hasattr(args, name)]
    for ref in refs:
        if len(ref) != len(got) or len(ref[0]) < len(got[0]):
            print(f"{len(got)} channels of {len(got[0])} frames against {len(ref)} of {len(ref[0])}")
            return 1

    if args.command in ("compare", "differs"):
        worst = max_difference(got, refs[0], args.skip)
        print(f"max difference {db(worst)} dBFS" + (" (bit-identical)" if worst == 0 else ""))
        if args.command == "compare":
            return 0 if within(worst, args.db) else 1
        return 0 if worst > 0 and 20 * math.log10(worst) >= args.db else 1

    if args.command == "levels":
        # Level and the level of the first difference (the treble), window by
        # window: a sound with noise in it cannot match sample by sample.
        # A window longer than the signal is the whole signal after the skip.
        window, worst = max(1, min(int(rate * args.window), len(got[0]) - args.skip)), 0.0
        for cg, cw in zip(got, refs[0]):
            for signal_g, signal_w in ((cg, cw), ([b - a for a, b in zip(cg, cg[1:])], [b - a for a, b in zip(cw, cw[1:])])):
                for first in range(args.skip, len(signal_g) - window + 1, window):
                    a, b = rms(signal_g[first:first + window]), rms(signal_w[first:first + window])
                    if a > 0 and b > 0:
                        worst = max(worst, abs(20 * math.log10(a / b)))
                    elif a != b:
                        worst = math.inf
        every = "every 100 ms" if window == rate // 10 else f"over {window / rate:.2f} s"
        print(f"level within {worst:.2f} dB (level and treble, {every})")
        return 0 if worst <= args.db else 1

    if args.command == "ramp":
        low, high = refs
        # The host hands a value over per process cycle, so a block either
        # side of the ramp may already carry it.
        before = max_difference(got, low, args.skip, args.start - args.block)
        # The plug-in glides to a new value (about 20 dB per 25 ms).
        settle = rate // 5
        after = max_difference(got, high, args.end + args.block + settle)
        # In between, how far along from LOW to HIGH each 50 ms sounds.
        window, along = rate // 20, []
        for first in range(args.start, args.end - window + 1, window):
            to_low = sum(rms([g - l for g, l in zip(cg[first:first + window], cl[first:first + window])])
                         for cg, cl in zip(got, low))
            to_high = sum(rms([g - h for g, h in zip(cg[first:first + window], ch[first:first + window])])
                          for cg, ch in zip(got, high))
            along.append(to_low / (to_low + to_high) if to_low + to_high > 0 else 0.0)
        steady = all(b >= a - 0.05 for a, b in zip(along, along[1:]))
        print(f"before the ramp {db(before)} dBFS from the low setting, after it {db(after)} dBFS from the high one; "
              f"along the ramp {along[0]:.2f} .. {along[-1]:.2f}, {'steadily' if steady else 'NOT steadily'}")
        ok = within(before, args.db) and within(after, args.db) and steady and along[0] < 0.3 and along[-1] > 0.7
        return 0 if ok else 1

    if args.command == "switch":
        wet, dry = refs
        tolerance = 10 ** (args.db / 20)
        frames = len(got[0])

        def apart(ref, i):
            return max(abs(cg[i] - cr[i]) for cg, cr in zip(got, ref)) > tolerance

        leaves = next((i for i in range(args.skip, frames) if apart(wet, i)), None)
        last_wet = next((i for i in range(frames - 1, args.skip - 1, -1) if apart(dry, i)), args.skip - 1)
        if leaves is None:
            print("never leaves the plug-in's sound")
            return 1
        dry_from = last_wet + 1
        crossing = max(0, dry_from - leaves)
        # The largest step from one sample to the next, around the switch
        # and anywhere else after the padding.
        near = far = 0.0
        for cg in got:
            for i in range(args.skip + 1, frames):
                step = abs(cg[i] - cg[i - 1])
                if leaves - 1 <= i <= dry_from:
                    near = max(near, step)
                else:
                    far = max(far, step)
        print(f"leaves the plug-in's sound at frame {leaves} (switch at {args.at}), the dry input exactly from "
              f"{dry_from}: crossing over in {crossing} samples ({1000 * crossing / rate:.1f} ms); largest step "
              f"{db(near)} dBFS there, {db(far)} dBFS elsewhere")
        on_time = args.at - args.block <= leaves <= args.at + args.block
        return 0 if on_time and dry_from <= args.at + rate // 10 and crossing >= rate // 1000 else 1
    return 2


if __name__ == "__main__":
    sys.exit(main())
