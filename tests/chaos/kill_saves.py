#!/usr/bin/env python3
"""The client killed at random moments while it starts, syncs the configuration, signs in, takes a
store purchase and saves settings: after every kill each stored file still reads, in its old form
or its new one, and the next start reads them all again.

Usage: kill_saves.py STANDIN DRIVE WORKDIR [--runs N] [--seed S] [--address A]
"""

import json
import os
import random
import shutil
import signal
import subprocess
import sys
import time
import re
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "journeys"))
import house as chaos_house  # noqa: E402

# What the client does while it may be killed: start, sign in, report a store purchase that the
# pay server holds (so the purchase queue is saved), change both volumes, close the settings.
SCRIPT = [
    "until 账号登录 20",
    "tap 账号登录",
    "tap btnOK",
    "until 快速开始 20",
    "host MessageLogic StartIPhonePayCallBack 6_kill-{run}",
    "tap btnSet",
    "until 音乐 10",
    "touch {music} 240",
    "touch {sound} 339",
    "tap btnClose",
    "wait 3",
]
# Longest wall-clock wait before the kill: the whole script at four times game speed.
KILL_WITHIN_SECONDS = 7.0
DRIVE_SPEED = 4


VERSION_MARKER = re.compile(r'<root ver="-?\d+"\s*/>\s*$')


def parse_any(path):
    """Reads a stored file as the client writes it: XML or JSON by its first character."""
    with open(path, "rb") as f:
        raw = f.read()
    text = raw.decode("utf-8").lstrip("\ufeff").strip()
    # A configuration file carries its version as a marker after its own text.
    text = VERSION_MARKER.sub("", text)
    if text.startswith("<"):
        ET.fromstring(text)
    elif text.startswith("{") or text.startswith("["):
        return json.loads(text)
    else:
        raise ValueError("neither XML nor JSON")
    return None


def check_files(data, kept):
    """Every stored file parses, and none that a run before left has gone; returns a list of faults.
    kept gathers the stored files seen so far (a kill before a file's first save leaves none)."""
    faults = []
    for rel in ["account/Account.xml", "preferences.json"]:
        if os.path.exists(os.path.join(data, rel)):
            kept.add(rel)
        elif rel in kept:
            faults.append(rel + ": missing")
    for root, _, files in os.walk(data):
        for name in files:
            path = os.path.join(root, name)
            rel = os.path.relpath(path, data)
            # Pictures, sealed keys and the device number are not records; half-written
            # temporaries are never read back.
            if rel.startswith("head/") or name in ("protected.key", "device.id") or ".tmp-" in name:
                continue
            try:
                value = parse_any(path)
            except Exception as e:  # noqa: BLE001 - any failure to read is the fault looked for
                faults.append("%s: %s" % (rel, e))
                continue
            if rel == "preferences.json":
                queue = value.get("PAY_IOS_DATA") if isinstance(value, dict) else None
                if isinstance(queue, str) and queue and not queue.startswith("sealed"):
                    try:
                        json.loads(queue)
                    except ValueError as e:
                        faults.append("preferences.json PAY_IOS_DATA: %s" % e)
    return faults


def dead_pid():
    """The number of a process that has ended."""
    p = subprocess.Popen(["true"])
    p.wait()
    return p.pid


def main():
    ap = chaos_house.chaos_arguments("drive")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--address", default="127.0.2.1")
    args = ap.parse_args()

    rng = random.Random(args.seed)
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    house = os.path.join(args.work, "house")
    standin = chaos_house.start(args.standin, house, args.address)
    settings = os.path.join(house, "settings.json")
    s = json.load(open(settings))
    s["platform"] = 8  # the phone whose store purchases wait in the client's queue
    json.dump(s, open(settings, "w"), indent=2)
    chaos_house.knobs(args.address, {"hold_store": True})
    data = os.path.join(house, "data")
    client_log = open(os.path.join(args.work, "client.log"), "w")
    failed = 0
    kept = set()
    try:
        for run in range(args.runs):
            lines = [line.format(run=run, music=rng.randint(360, 740), sound=rng.randint(360, 740))
                     for line in SCRIPT]
            drive = subprocess.Popen(chaos_house.drive_command(args.drive, house, DRIVE_SPEED),
                                     stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=client_log,
                                     text=True)
            drive.stdin.write("\n".join(lines) + "\n")
            drive.stdin.flush()
            time.sleep(rng.uniform(0.0, KILL_WITHIN_SECONDS))
            exited = drive.poll()
            drive.send_signal(signal.SIGKILL)
            drive.wait()
            if exited is not None and exited != 0:
                print("run %d: the client ended by itself with %d" % (run, exited))
                failed += 1
            faults = check_files(data, kept)
            for f in faults:
                print("run %d: %s" % (run, f))
            failed += bool(faults)
        # What a kill in the middle of a save leaves: a temporary file named after its dead writer.
        planted = os.path.join(data, "account", ".Account.xml.tmp-%d-0123456789ab" % dead_pid())
        os.makedirs(os.path.dirname(planted), exist_ok=True)
        with open(planted, "w") as f:
            f.write("half a save")
        # The last kill's files must also read in the client itself.
        check = subprocess.run(chaos_house.drive_command(args.drive, house, DRIVE_SPEED),
                               input="until 账号登录 20\ntap 账号登录\ntap btnOK\nuntil 快速开始 20\n",
                               capture_output=True, text=True, timeout=120)
        if check.returncode != 0:
            print("the client did not sign in after the kills:", check.stdout[-400:])
            failed += 1
        for rel in ["account/Account.xml", "preferences.json"]:
            if not os.path.exists(os.path.join(data, rel)):
                print("after a whole sign-in the client has not stored", rel)
                failed += 1
        left = [os.path.relpath(os.path.join(root, name), data) for root, _, files in os.walk(data)
                for name in files if ".tmp-" in name]
        if left:
            print("temporary files left after a restart:", left)
            failed += 1
    finally:
        chaos_house.stop(standin)
    print(json.dumps({"ok": failed == 0, "runs": args.runs, "failed_runs": failed}))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
