#!/usr/bin/env python3
"""Random taps and back keys over the real client: one monkey run per seed, each against a
stand-in of its own, side by side. Fails when any run finds a screen that cannot be left or the
client dies; prints each run's totals and the sum.

Usage: monkey.py STANDIN MONKEY WORKDIR [--seeds 1-4] [--steps N] [--check N] [--jobs N]
"""

import json
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "journeys"))
import house  # noqa: E402


def seeds(text):
    lo, _, hi = text.partition("-")
    return list(range(int(lo), int(hi or lo) + 1))


def one(args, seed):
    folder = os.path.join(args.work, "seed%d" % seed)
    address = "127.0.3.%d" % (1 + seed % 250)
    proc = house.start(args.standin, folder, address)
    try:
        with open(os.path.join(args.work, "seed%d.log" % seed), "w") as log:
            run = subprocess.run(house.drive_command(args.monkey, folder, args.speed) +
                                 ["--seed", str(seed), "--steps", str(args.steps), "--check", str(args.check)],
                                 stdout=subprocess.PIPE, stderr=log, text=True)
    finally:
        house.stop(proc)
    lines = run.stdout.strip().splitlines()
    totals = json.loads(lines[-1]) if lines else {}
    if run.returncode != 0 and "stuck" not in totals:
        totals = {"ok": False, "seed": seed, "died": run.returncode}
    return totals


def main():
    ap = house.chaos_arguments("monkey")
    ap.add_argument("--seeds", default="1-2")
    ap.add_argument("--steps", type=int, default=1000)
    ap.add_argument("--check", type=int, default=100)
    ap.add_argument("--speed", type=float, default=50)
    ap.add_argument("--jobs", type=int, default=2)
    args = ap.parse_args()
    os.makedirs(args.work, exist_ok=True)
    with ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(lambda s: one(args, s), seeds(args.seeds)))
    for r in results:
        print(json.dumps(r, ensure_ascii=False))
    total = {k: sum(r.get(k, 0) for r in results) for k in ("steps", "taps", "points", "backs", "checks")}
    total["runs"] = len(results)
    total["failed"] = [r.get("seed") for r in results if not r.get("ok")]
    total["longest_frame_ms"] = max((r.get("longest_frame_ms", 0) for r in results), default=0)
    print(json.dumps(total))
    return 1 if total["failed"] else 0


if __name__ == "__main__":
    sys.exit(main())
