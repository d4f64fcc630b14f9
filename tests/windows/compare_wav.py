#!/usr/bin/env python3
"""Compares two PCM WAV files sample by sample.

Usage: compare_wav.py A.wav B.wav TOLERANCE
Passes when both have the same format and length and no sample differs by
more than TOLERANCE (in full-scale units, 1.0 = 0 dBFS). Prints the largest
difference either way, so a passing run still shows how close they are.
"""
import math
import sys
import wave


def read(path):
    with wave.open(path, "rb") as w:
        params = (w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes())
        data = w.readframes(w.getnframes())
    width = params[1]
    full_scale = float(1 << (8 * width - 1))
    samples = [
        int.from_bytes(data[i : i + width], "little", signed=True) / full_scale for i in range(0, len(data), width)
    ]
    return params, samples


def main():
    path_a, path_b, tolerance = sys.argv[1], sys.argv[2], float(sys.argv[3])
    params_a, a = read(path_a)
    params_b, b = read(path_b)
    if params_a != params_b:
        print(f"FAIL: formats differ (channels, bytes, rate, frames): {params_a} vs {params_b}")
        return 1
    peak = max(max(abs(x) for x in a), 1e-30)
    worst, worst_at, squares = 0.0, 0, 0.0
    for i, (x, y) in enumerate(zip(a, b)):
        squares += (x - y) ** 2
        if abs(x - y) > worst:
            worst, worst_at = abs(x - y), i
    rms = math.sqrt(squares / max(len(a), 1))
    to_db = lambda v: 20.0 * math.log10(v) if v > 0 else float("-inf")
    channels = params_a[0]
    print(
        f"{len(a) // channels} frames x {channels} ch, peak {to_db(peak):.1f} dBFS; "
        f"largest difference {worst:.3g} ({to_db(worst):.1f} dBFS) at frame {worst_at // channels}, "
        f"RMS difference {to_db(rms):.1f} dBFS"
    )
    if worst > tolerance:
        print(f"FAIL: differs by more than {tolerance:g}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
