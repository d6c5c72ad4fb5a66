#!/usr/bin/env python3
"""Checks the baked sounds by their numbers and prints one line for each.

    check.py DIR [--loop NAME ...] [--expect NAME ...] [--expect-list FILE] [--sox sox]

For every DIR/*.ogg: length, peak and RMS level and, for the looping tracks, how far the last
sample lies from the first compared with the sound's usual step from one sample to the next. It
fails (status 1) when a sound clips or comes near it, is too quiet or silent, stays silent for a
stretch where music should play, does not wrap round smoothly, or when an expected name is
missing.
"""

from __future__ import annotations

import argparse
import array
import math
import subprocess
import sys
from pathlib import Path

CLIP_DB = -0.5  # a peak above this is clipping or too close to it
QUIET_PEAK_DB = -12.0  # the bake sets peaks at -3 (effects, calls), -6 (clicks) and -8 (music) dBFS
SILENT_RMS_DB = -45.0
MUSIC_TROUGH_DB = -55.0  # the quietest 50 ms of a music loop
SEAM_SAMPLES = 64
SEAM_FACTOR = 4.0  # a jump this many times the loop's typical step at its ends would click


def _stats(sox: str, path: Path) -> dict[str, float]:
    result = subprocess.run([sox, str(path), "-n", "stats"], capture_output=True, text=True, check=True)
    values: dict[str, float] = {}
    for line in result.stderr.splitlines():
        for key in ("Pk lev dB", "RMS lev dB", "RMS Tr dB", "Length s"):
            if line.startswith(key):
                word = line[len(key):].split()[0]
                values[key] = -math.inf if word in ("-inf", "-") else float(word)
    return values


def _samples(sox: str, path: Path, *trim: str) -> tuple[int, array.array]:
    info = subprocess.run([sox, "--i", "-c", str(path)], capture_output=True, text=True, check=True)
    channels = int(info.stdout.strip())
    raw = subprocess.run([sox, str(path), "-t", "f32", "-", "trim", *trim], capture_output=True, check=True).stdout
    data = array.array("f")
    data.frombytes(raw[: len(raw) // 4 * 4])
    return channels, data


def seam_ratio(sox: str, path: Path) -> float:
    """The jump from the last frame back to the first, over the mean step near both ends."""
    channels, head = _samples(sox, path, "0", f"{SEAM_SAMPLES}s")
    _, tail = _samples(sox, path, f"-{SEAM_SAMPLES}s")
    worst = 0.0
    for c in range(channels):
        a = head[c::channels]
        b = tail[c::channels]
        steps = [abs(x - y) for s in (a, b) for x, y in zip(s[1:], s[:-1])]
        typical = max(sum(steps) / len(steps), 1e-6)
        worst = max(worst, abs(a[0] - b[-1]) / typical)
    return worst


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder", type=Path)
    parser.add_argument("--loop", action="append", default=[])
    parser.add_argument("--expect", action="append", default=[])
    parser.add_argument("--expect-list", type=Path, help="a file of expected names, one a line")
    parser.add_argument("--sox", default="sox")
    args = parser.parse_args(argv)

    expected = list(args.expect)
    if args.expect_list:
        expected += args.expect_list.read_text(encoding="utf-8").split()
    files = sorted(args.folder.glob("*.ogg"))
    faults: list[str] = [f"{name}: missing" for name in expected if not (args.folder / f"{name}.ogg").exists()]
    total = 0.0
    print(f"{'sound':<14} {'seconds':>8} {'peak dB':>8} {'rms dB':>8}  notes")
    for path in files:
        name = path.stem
        s = _stats(args.sox, path)
        peak, rms, length = s["Pk lev dB"], s["RMS lev dB"], s["Length s"]
        total += length
        notes = []
        if peak > CLIP_DB:
            faults.append(f"{name}: peak {peak} dB clips")
        if peak < QUIET_PEAK_DB:
            faults.append(f"{name}: peak {peak} dB is too quiet")
        if rms < SILENT_RMS_DB:
            faults.append(f"{name}: RMS {rms} dB is all but silent")
        if name in args.loop:
            trough = s["RMS Tr dB"]
            ratio = seam_ratio(args.sox, path)
            notes.append(f"loop: seam {ratio:.2f}x the usual step, quietest 50 ms {trough} dB")
            if ratio > SEAM_FACTOR:
                faults.append(f"{name}: the loop jumps {ratio:.1f}x its usual step at the seam")
            if trough < MUSIC_TROUGH_DB:
                faults.append(f"{name}: falls silent ({trough} dB) inside the loop")
        print(f"{name:<14} {length:8.3f} {peak:8.2f} {rms:8.2f}  {' '.join(notes)}")
    print(f"{len(files)} sounds, {total:.1f} s in all")
    for fault in faults:
        print(f"FAULT {fault}", file=sys.stderr)
    return 1 if faults or not files else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
