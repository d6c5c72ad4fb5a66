#!/usr/bin/env python3
"""Runs the real client under the script driver against a stand-in of its own.

Script mode: a *.drive file is piped into drive line by line. Lines starting with "#knobs " hold a
JSON object posted to the stand-in's /admin/knobs before the client starts; other lines starting
with "#" are comments. "@PASSWORD@" stands for the local account's password. The journey fails
when any command fails.

Live lines need the client's replies as the script goes, so a script that holds any of them is fed
one command at a time (run_live):
  #admin PATH JSON   posts JSON to the stand-in's /admin/PATH; "$user" is the local account's name
  #tile VALUE [S]    touches a tile of that value in the local player's hand once one is shown
                     there (within S game seconds, 10 by default)
  #same WHAT EXPR    the digits that node WHAT shows come to equal EXPR, in Python, of the
                     stand-in's record of the local account `a`, within 5 game seconds
  #account EXPR      EXPR holds for the stand-in's record of the local account `a`
  #hand EXPR         EXPR comes to hold, within 30 game seconds, for the dealer's hand `h` at the
                     local player's desk (the running one, else the one played last), with `me`
                     the local player's seat

Soak mode (--soak): signs in, enters a room and plays --hands hands with random legal taps, seeded.
At every turn of the local player it checks that the tiles the client shows in its own hand equal
the dealer's record of that hand, and it fails when a hand stops moving.
"""

import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import time
import urllib.parse
import urllib.request

READY_SECONDS = 20


def start_standin(args):
    shutil.rmtree(args.dir, ignore_errors=True)
    os.makedirs(args.dir)
    log = open(os.path.join(args.dir, "standin.log"), "w")
    proc = subprocess.Popen(
        [args.standin, "--dir", args.dir, "--address", args.address, "--speed", str(args.speed), "--seed",
         str(args.seed)],
        stdout=subprocess.PIPE, stderr=log, text=True)
    deadline = time.time() + READY_SECONDS
    while time.time() < deadline:
        line = proc.stdout.readline()
        if line.strip() == "ready":
            return proc
        if not line and proc.poll() is not None:
            break
    proc.kill()
    sys.exit("the stand-in did not start; see " + log.name)


def admin(args, method, path, body=None):
    data = json.dumps(body).encode() if body is not None else None
    req = urllib.request.Request(f"http://{args.address}:4080{path}", data=data, method=method,
                                 headers={"Content-Type": "application/json"})
    with urllib.request.urlopen(req, timeout=10) as r:
        return json.loads(r.read().decode() or "null")


def password(args):
    with open(os.path.join(args.dir, "account.json")) as f:
        return json.load(f)["password"]


def drive_command(args):
    return [args.drive, "--settings", os.path.join(args.dir, "settings.json"), "--data",
            os.path.join(args.dir, "data"), "--speed", str(args.speed)]


def run_script(args):
    with open(args.script) as f:
        if any(raw.startswith(LIVE) for raw in f):
            return run_live(args)
    lines, knobs = [], []
    with open(args.script) as f:
        for raw in f:
            line = raw.rstrip("\n")
            if line.startswith("#knobs "):
                knobs.append(json.loads(line[len("#knobs "):]))
            elif line.strip() and not line.lstrip().startswith("#"):
                lines.append(line)
    for k in knobs:
        admin(args, "POST", "/admin/knobs", k)
    pw = password(args)
    text = "\n".join(l.replace("@PASSWORD@", pw) for l in lines) + "\n"
    with open(os.path.join(args.dir, "client.log"), "w") as log:
        proc = subprocess.run(drive_command(args), input=text, stdout=subprocess.PIPE, stderr=log, text=True, cwd=args.dir)
    failed = False
    for command, reply in zip(lines, proc.stdout.splitlines()):
        ok = json.loads(reply).get("ok", False)
        failed = failed or not ok
        print(("   " if ok else "!! ") + command.replace(pw, "@PASSWORD@") + ("" if ok else "  -> " + reply))
    return 1 if failed or proc.returncode != 0 else 0


LIVE = ("#admin ", "#tile ", "#same ", "#account ", "#hand ")
TILE_SECONDS = 10
SAME_TRIES = 10
HAND_TRIES = 150
HAND_STEP = "0.2"


def local_user(args):
    with open(os.path.join(args.dir, "account.json")) as f:
        return json.load(f)["user"]


def account(args):
    return admin(args, "GET", "/admin/account?user=" + urllib.parse.quote(local_user(args)))


def local_hand(args):
    """The dealer's hand at the local player's desk (the running one, else the one before) and
    the local seat, or (None, None)."""
    game = admin(args, "GET", "/admin/state")["game"]
    me = next((o for o in game["online"] if o["desk"]), None)
    desk = next((x for x in game["desks"] if me and x["id"] == me["desk"]), None)
    hand = desk and (desk["hand"] or desk.get("last"))
    return (hand, me["seat"]) if hand else (None, None)


def holds(expr, names):
    """Whether the Python expression is true; one that cannot be evaluated is not."""
    try:
        return bool(eval(expr, names))
    except (KeyError, IndexError, TypeError, ValueError):
        return False


def run_live(args):
    """The script one line at a time, live lines answered from the client's and the stand-in's
    replies. Every line and its outcome is printed; the first failure ends the journey."""
    with open(args.script) as f:
        lines = [l.strip() for l in f
                 if l.strip() and (not l.lstrip().startswith("#") or l.startswith(LIVE + ("#knobs ",)))]
    pw, user = password(args), local_user(args)
    d = None
    last_hand = [None, None]

    def fail(line, why):
        print("!! " + line + "  -> " + why)
        if d and d.proc.poll() is None:
            d("shot", os.path.join(args.dir, "failed.png"))
        return 1

    line = ""
    try:
        for line in lines:
            word, _, rest = line.partition(" ")
            if word == "#knobs":
                admin(args, "POST", "/admin/knobs", json.loads(rest))
            elif word == "#admin":
                path, _, body = rest.partition(" ")
                admin(args, "POST", "/admin/" + path, json.loads(body.replace("$user", user)))
            elif word == "#account":
                a = account(args)
                if not holds(rest, {"a": a}):
                    return fail(line, "the stand-in's account holds " + json.dumps(a, ensure_ascii=False))
            elif word == "#hand":
                # The dealer may be a moment behind what the client shows, or the other way round.
                for attempt in range(HAND_TRIES):
                    h, me = local_hand(args)
                    if h is not None:
                        last_hand[:] = [h, me]
                    h, me = last_hand
                    if h is not None and holds(rest, {"h": h, "me": me}):
                        break
                    if d is None or attempt == HAND_TRIES - 1:
                        return fail(line, "the dealer's hand is " + json.dumps(h, ensure_ascii=False))
                    d("wait", HAND_STEP)
            else:
                if d is None:
                    d = Drive(args)
                if word == "#tile":
                    parts = rest.split()
                    value, seconds = int(parts[0]), float(parts[1]) if len(parts) > 1 else TILE_SECONDS
                    found = None
                    for _ in range(int(seconds / 0.2) + 1):
                        found = next((n for n in own_tiles(d.nodes()) if n["tile"] == value), None)
                        if found:
                            break
                        d("wait", "0.2")
                    if not found:
                        return fail(line, "no tile %d in the local hand" % value)
                    r = found["rect"]
                    d("touch", str(r[0] + r[2] // 2), str(r[1] + r[3] // 2))
                elif word == "#same":
                    what, _, expr = rest.partition(" ")
                    shown = held = None
                    for _ in range(SAME_TRIES):
                        reply = d("until", what, "10")
                        if not reply.get("ok"):
                            return fail(line, json.dumps(reply, ensure_ascii=False))
                        shown = "".join(c for c in reply["node"].get("text", "") if c.isdigit())
                        held = str(eval(expr, {"a": account(args)}))
                        if shown and shown == held:
                            break
                        d("wait", "0.5")
                    if not shown or shown != held:
                        return fail(line, "%s shows %s, the stand-in holds %s" % (what, shown, held))
                else:
                    reply = d(*json_words(line.replace("@PASSWORD@", pw)))
                    if not reply.get("ok"):
                        return fail(line, json.dumps(reply, ensure_ascii=False))
            # A hand's record is gone once the next one starts or the desk is left: keep the last.
            h, me = local_hand(args)
            if h is not None:
                last_hand[:] = [h, me]
            print("   " + line.replace(pw, "@PASSWORD@"))
    except (RuntimeError, OSError) as e:  # the client has gone
        return fail(line, str(e))
    finally:
        if d and d.proc.poll() is None:
            d.close()
    return 0


def json_words(line):
    """A command line as its words; a word in double quotes is a JSON string."""
    words, i = [], 0
    while i < len(line):
        if line[i].isspace():
            i += 1
        elif line[i] == '"':
            j = i + 1
            while j < len(line) and line[j] != '"':
                j += 2 if line[j] == "\\" else 1
            words.append(json.loads(line[i:j + 1]))
            i = j + 1
        else:
            j = i
            while j < len(line) and not line[j].isspace():
                j += 1
            words.append(line[i:j])
            i = j
    return words


class Drive:
    """The client as a process, one command at a time."""

    def __init__(self, args):
        self.log = open(os.path.join(args.dir, "client.log"), "w")
        self.proc = subprocess.Popen(drive_command(args), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=self.log, text=True, bufsize=1)

    def __call__(self, *words):
        line = " ".join(json.dumps(w, ensure_ascii=False) if " " in w else w for w in words)
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        reply = self.proc.stdout.readline()
        if not reply:
            raise RuntimeError("the client ended during: " + line)
        return json.loads(reply)

    def nodes(self):
        return self("tree")["nodes"]

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(timeout=30)


def visible(nodes, name):
    return [n for n in nodes if n["path"].rsplit("/", 1)[-1] == name]


def own_tiles(nodes):
    return [n for n in nodes if "/GameRun/hand0/" in n["path"] and "tile" in n]


UNITS = {"万": 10000, "亿": 100000000}


def shown_amount(text):
    """The amount a coin label shows and the unit of its last digit ("2.5万" is 25000, to 1000)."""
    unit = 1
    if text and text[-1] in UNITS:
        unit, text = UNITS[text[-1]], text[:-1]
    try:
        value = float(text)
    except ValueError:
        return None
    decimals = len(text.partition(".")[2])
    return value * unit, unit / (10 ** decimals)


def check_coins(args, d):
    """At a hand's end the coins the client shows for the local player come to agree with the
    stand-in's record, to the digits shown. Returns a fault, or None."""
    want = None
    for _ in range(SAME_TRIES):
        want = account(args)["coins"][0]
        labels = [n["text"] for n in d.nodes() if n["path"].endswith("/user0/coin") and "text" in n]
        got = [shown_amount(t) for t in labels]
        if got and all(g and abs(g[0] - want) <= g[1] for g in got):
            return None
        d("wait", "0.5")
    return f"the client shows coins {labels} but the stand-in holds {want}"


def drops(args):
    """How many connections the stand-in has cut so far, by its log."""
    with open(os.path.join(args.dir, "standin.log"), errors="replace") as f:
        return sum("dropping the connection" in line for line in f)


def cut_connection(args):
    """Arms a cut of the game server's connection at the client's next message. The soak clears
    it once the stand-in has cut, and brings the player back as a player would: the message's
    button, and signing in again."""
    admin(args, "POST", "/admin/knobs", {"drop_after": 1, "drop_server": "game"})


def come_back(d, nodes):
    """Taps through the lost connection's message and the sign-in screen; True when it did."""
    for name in ("btnOK", "账号登录", "登  录"):
        if any(("/" + name + "/") in n["path"] + "/" or n.get("text") == name for n in nodes) and (
                name != "btnOK" or any("连接" in n.get("text", "") for n in nodes)):
            d("tap", name)
            return True
    if any(n.get("text") == "快速开始" for n in nodes) and not own_tiles(nodes):
        d("tap", "快速开始")
        return True
    return False


def soak(args):
    rng = random.Random(args.seed)
    admin(args, "POST", "/admin/knobs", {"deal_seed": args.seed, "fill_seconds": 1, "piao_max": 0})
    d = Drive(args)
    # The login form offers the account the stand-in saved for this device, filled in.
    steps = [("wait", "4"), ("tap", "账号登录"), ("wait", "1"), ("tap", "登  录"), ("until", "快速开始", "30"),
             ("wait", "2"), ("tap", "快速开始")]
    for s in steps:
        if not d(*s).get("ok"):
            d.close()
            sys.exit(f"could not {' '.join(s[:1])} {s[1] if len(s) > 1 else ''}")
    hands, turns, checked = 0, 0, 0
    last_change, last_key = time.time(), None
    mismatch_tries = 0
    cuts, cut_at, armed = 0, None, None  # cut_at: the own turn of this hand at which to cut
    if rng.random() < args.cut_rate:
        cut_at = rng.randrange(8)
    while hands < args.hands:
        d("wait", "0.5")
        if cut_at is not None and turns >= cut_at and armed is None:
            armed, cut_at = drops(args), None
            cut_connection(args)
        if armed is not None and drops(args) > armed:
            admin(args, "POST", "/admin/knobs", {"drop_after": 0})
            cuts, armed = cuts + 1, None
        state = admin(args, "GET", "/admin/state")["game"]
        me = next((o for o in state["online"] if o["desk"]), None)
        desk = next((x for x in state["desks"] if me and x["id"] == me["desk"]), None)
        hand = desk["hand"] if desk else None
        key = json.dumps(hand, sort_keys=True) if hand else None
        nodes = d.nodes()
        if key != last_key:
            last_key, last_change = key, time.time()
        elif time.time() - last_change > args.stall / args.speed:
            d("shot", os.path.join(args.dir, "stalled.png"))
            d.close()
            sys.exit(f"the hand stalled after {turns} turns of hand {hands + 1}: {key}")
        # Coming back after a cut counts against the stall too: a player who cannot sit down again
        # (out of coins, say) stops the soak instead of tapping for ever.
        if args.cut_rate and come_back(d, nodes):
            continue
        if visible(nodes, "btnClose") and any("结算" in n.get("text", "") for n in nodes):
            hands += 1
            print(f"hand {hands} settled after {turns} own turns, {checked} turns compared so far")
            if args.cut_rate:
                fault = check_coins(args, d)
                if fault:
                    d("shot", os.path.join(args.dir, "coins.png"))
                    d.close()
                    sys.exit(f"hand {hands}: {fault}")
                if rng.random() < args.cut_rate:
                    cut_at = rng.randrange(8)
            d("shot", os.path.join(args.dir, f"sheet{hands}.png"))
            d("tap", "btnClose")
            turns = 0
            continue
        for b in ("b0", "b1"):
            if visible(nodes, b):
                d("tap", b)
                break
        if visible(nodes, "btnHu"):
            d("tap", "btnHu")
            continue
        offers = [b for b in ("btnPeng", "btnGang", "btnGuo") if visible(nodes, b)]
        if offers:
            d("tap", rng.choice(offers))
            continue
        if not hand or hand.get("phase") != "turn" or me is None or hand.get("current") != me["seat"]:
            continue
        dealer_tiles = sorted(hand["seats"][me["seat"]]["hand"])
        if len(dealer_tiles) % 3 != 2:
            continue  # waiting on a draw or a claim
        shown = sorted(n["tile"] for n in own_tiles(nodes))
        if shown != dealer_tiles:
            mismatch_tries += 1
            if mismatch_tries > 6:
                d("shot", os.path.join(args.dir, "mismatch.png"))
                d.close()
                sys.exit(f"the client shows {shown} but the dealer holds {dealer_tiles}")
            continue
        mismatch_tries = 0
        checked += 1
        turns += 1
        tile = rng.choice(own_tiles(nodes))
        r = tile["rect"]
        d("touch", str(r[0] + r[2] // 2), str(r[1] + r[3] // 2))
    d.close()
    print(f"{hands} hands played; own hand matched the dealer's at {checked} turns"
          + (f"; the connection was cut {cuts} times" if args.cut_rate else ""))
    return 0


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--standin", required=True)
    p.add_argument("--drive", required=True)
    p.add_argument("--address", required=True)
    p.add_argument("--dir", required=True)
    p.add_argument("--script")
    p.add_argument("--soak", action="store_true")
    p.add_argument("--hands", type=int, default=3)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--speed", type=float, default=4)
    p.add_argument("--cut-rate", type=float, default=0,
                   help="share of hands whose game connection is cut at a random turn; coins are checked at each end")
    p.add_argument("--stall", type=float, default=90, help="game seconds without a change that count as a stall")
    args = p.parse_args()
    args.dir = os.path.abspath(args.dir)
    args.standin, args.drive = os.path.abspath(args.standin), os.path.abspath(args.drive)
    standin = start_standin(args)
    try:
        return soak(args) if args.soak else run_script(args)
    finally:
        standin.terminate()
        standin.wait(timeout=10)


if __name__ == "__main__":
    sys.exit(main())
