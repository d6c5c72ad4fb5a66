#!/usr/bin/env python3
"""Runs the real client under the script driver against a stand-in of its own.

Script mode: a *.drive file is played into drive one command at a time. Lines starting with "#" are
comments unless they hold one of these directives:

  #knobs JSON          posted to the stand-in's /admin/knobs; those above the first command are set
                       before any client starts
  #client NAME         the lines below are played by client NAME, on its own account and folder;
                       every client plays its lines at the same time as the others. Lines above
                       the first #client belong to client "a", who signs in with the local account
  #admin PATH JSON     posts JSON to the stand-in's /admin/PATH; $user is the client's account
  #cut                 the stand-in cuts the client's game connection, as a lost network would
  #same-table [S]      within S game seconds (30), it is the client's turn and its table shows what
                       the dealer holds: its own tiles, the others' tile counts, every seat's
                       discards and melds, and the wall count
  #discard TILE        taps the own tile of that value
  #play-hand [S]       plays until the score sheet shows: at each own turn the table is compared as
                       above and the rightmost tile is thrown; every claim offer is passed
  #coins WHAT [KIND]   the number WHAT shows (digits only) comes to equal the client's balance of
                       that coin kind (0) at the stand-in within 5 game seconds
  #set VAR WHAT        remembers the number WHAT shows as $VAR, for any client's later lines
  #say SEAT TEXT       whoever sits at that server seat of the client's desk says TEXT
  #keys DIGITS         taps the keypad's key for each digit in turn
  #mark NAME           tells the other clients that this one got here
  #await NAME          waits until some client has marked NAME

"@PASSWORD@" stands for the client's password and "$VAR" for a remembered number (waiting until
another client has set it). The journey fails when any command or directive fails.

A script of one client may instead hold these lines, which are answered from the client's and the
stand-in's replies as the script goes (run_live):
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
import hashlib
import json
import os
import random
import re
import shutil
import subprocess
import sys
import threading
import time
import urllib.error
import urllib.parse
import urllib.request

READY_SECONDS = 20
SETTLED = "本局结算"
OFFERS = ("btnPeng", "btnGang", "btnHu", "btnGuo")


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


def drive_command(args, data):
    return [args.drive, "--settings", os.path.join(args.dir, "settings.json"), "--data", data, "--speed",
            str(args.speed)]


class Drive:
    """The client as a process, one command at a time."""

    def __init__(self, args, data=None, log="client.log"):
        self.log = open(os.path.join(args.dir, log), "w")
        self.proc = subprocess.Popen(drive_command(args, data or os.path.join(args.dir, "data")),
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.log, text=True,
                                     bufsize=1, cwd=args.dir)

    def __call__(self, *words):
        line = " ".join(json.dumps(w, ensure_ascii=False) if " " in w else w for w in words)
        return self.line(line)

    def line(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        reply = self.proc.stdout.readline()
        if not reply:
            raise RuntimeError("the client ended during: " + line)
        return json.loads(reply)

    def nodes(self):
        return self("tree")["nodes"]

    def close(self):
        try:
            self.proc.stdin.close()
            self.proc.wait(timeout=30)
        except (OSError, subprocess.TimeoutExpired):
            self.proc.kill()


def visible(nodes, name):
    return [n for n in nodes if n["path"].rsplit("/", 1)[-1] == name]


def own_tiles(nodes):
    return [n for n in nodes if "/GameRun/hand0/" in n["path"] and "tile" in n]


def row(nodes, name, index):
    """The tiles of one of the table's rows for a seat index, as drawn."""
    return [n for n in nodes if f"/GameRun/{name}{index}/" in n["path"]]


def digits(text):
    return "".join(c for c in text if c.isdigit())


# ---- script mode --------------------------------------------------------------------------------


class Failed(Exception):
    pass


class Journey:
    """The stand-in's side of a scripted journey: its clients, the numbers they remember, the log."""

    def __init__(self, args):
        self.args = args
        self.lock = threading.Lock()
        self.vars = {}
        self.changed = threading.Condition(self.lock)
        self.failed = None
        self.salt = json.load(open(os.path.join(args.dir, "settings.json")))["salt"]

    def say(self, text):
        with self.lock:
            print(text, flush=True)

    def fail(self, why):
        with self.lock:
            if self.failed is None:
                self.failed = why
            self.changed.notify_all()

    def remember(self, name, value):
        with self.lock:
            self.vars[name] = value
            self.changed.notify_all()

    def recall(self, name, seconds=240):
        deadline = time.time() + seconds
        with self.lock:
            while name not in self.vars:
                if self.failed is not None:
                    raise Failed("another client failed")
                left = deadline - time.time()
                if left <= 0:
                    raise Failed(f"no client set ${name}")
                self.changed.wait(left)
            return self.vars[name]

    def state(self):
        return admin(self.args, "GET", "/admin/state")["game"]

    def account(self, user):
        return admin(self.args, "GET", "/admin/account?user=" + urllib.parse.quote(user))


class Client:
    def __init__(self, journey, name):
        self.j, self.name = journey, name
        args = journey.args
        self.lines = []
        if name == "a":
            with open(os.path.join(args.dir, "account.json")) as f:
                acc = json.load(f)
            self.user, self.password, self.data = acc["user"], acc["password"], os.path.join(args.dir, "data")
            self.uid = journey.account(self.user)["uid"]
            return
        # Another player: an account of his own, and a data folder that remembers it as the one
        # signed in on this device, so that his login form offers it as the local player's does.
        self.user, self.password = "player" + name, "pw" + name + "123"
        made = admin(args, "POST", "/admin/account", {"user": self.user, "password": self.password,
                                                       "nick": "玩家" + name.upper()})
        self.uid = made["uid"]
        self.data = os.path.join(args.dir, "clients", name, "data")
        shutil.copytree(os.path.join(args.dir, "data"), self.data, ignore=shutil.ignore_patterns("Account.xml"))
        saved = os.path.join(args.dir, "data", "account", "Account.xml")
        with open(saved) as f:
            accounts = json.load(f)
        entry = accounts["AccountList"][0]
        entry.update({"userid": self.user, "uid": self.uid, "nick": made.get("nick", self.user),
                      "pwd": hashlib.md5((self.password + journey.salt).encode()).hexdigest()})
        os.makedirs(os.path.join(self.data, "account"), exist_ok=True)
        with open(os.path.join(self.data, "account", "Account.xml"), "w") as f:
            json.dump(accounts, f)
        os.chmod(os.path.join(self.data, "account", "Account.xml"), 0o600)

    # -- one line --

    def note(self, ok, line, detail=""):
        who = f"[{self.name}] " if len(self.j.clients) > 1 else ""
        self.j.say(("   " if ok else "!! ") + who + line + ("" if ok or not detail else "  -> " + detail))

    def run(self):
        self.drive = Drive(self.j.args, self.data, f"client_{self.name}.log" if self.name != "a" else "client.log")
        try:
            for number, line in self.lines:
                if self.j.failed is not None:
                    return
                try:
                    self.step(line)
                except Failed as e:
                    self.note(False, line, str(e))
                    self.shot("failed")
                    self.j.fail(f"line {number} of client {self.name}: {line}: {e}")
                    return
                except (RuntimeError, OSError, urllib.error.URLError, json.JSONDecodeError) as e:
                    self.note(False, line, str(e))
                    self.j.fail(f"line {number} of client {self.name}: {line}: {e}")
                    return
        finally:
            self.drive.close()

    def shot(self, tag):
        try:
            self.drive("shot", os.path.join(self.j.args.dir, f"{tag}_{self.name}.png"))
        except (RuntimeError, OSError):
            pass

    def expand(self, line):
        line = line.replace("@PASSWORD@", self.password).replace("$user", self.user)
        return re.sub(r"\$([A-Za-z_]\w*)", lambda m: str(self.j.recall(m.group(1))), line)

    def cmd(self, *words):
        reply = self.drive(*words)
        if not reply.get("ok"):
            raise Failed(reply.get("error", json.dumps(reply)))
        return reply

    def step(self, raw):
        line = self.expand(raw)
        if not line.startswith("#"):
            reply = self.drive.line(line)
            if not reply.get("ok"):
                raise Failed(json.dumps(reply, ensure_ascii=False))
            self.note(True, raw)
            return
        word, _, rest = line[1:].partition(" ")
        rest = rest.strip()
        if word == "knobs":
            admin(self.j.args, "POST", "/admin/knobs", json.loads(rest))
        elif word == "admin":
            path, _, body = rest.partition(" ")
            admin(self.j.args, "POST", "/admin/" + path, json.loads(body))
        elif word == "cut":
            admin(self.j.args, "POST", "/admin/cut", {"user": self.user})
        elif word == "say":
            seat, _, text = rest.partition(" ")
            admin(self.j.args, "POST", "/admin/say", {"user": self.user, "seat": int(seat), "text": text})
        elif word == "same-table":
            self.same_table(float(rest or 30))
        elif word == "discard":
            self.discard(int(rest))
        elif word == "play-hand":
            self.play_hand(float(rest or 300))
        elif word == "coins":
            what, _, kind = rest.partition(" ")
            self.coins(what, int(kind or 0))
        elif word == "keys":
            for d in rest:
                self.cmd("tap", "k" + d)
        elif word == "mark":
            self.j.remember(rest, "1")
        elif word == "await":
            self.j.recall(rest)
        elif word == "set":
            name, _, what = rest.partition(" ")
            value = digits(self.cmd("until", what, "10")["node"].get("text", ""))
            if not value:
                raise Failed(f"{what} shows no number")
            self.j.remember(name, value)
            self.note(True, raw, "")
            self.j.say(f"   [{self.name}] ${name} = {value}")
            return
        else:
            return  # a comment
        self.note(True, raw)

    # -- the table against the dealer --

    def seat_and_hand(self):
        state = self.j.state()
        me = next((o for o in state["online"] if o["uid"] == self.uid and o["desk"]), None)
        if me is None:
            return None, None, None
        desk = next((d for d in state["desks"] if d["id"] == me["desk"]), None)
        return me["seat"], desk, desk["hand"] if desk else None

    def my_turn(self, seat, hand):
        return (hand is not None and hand["phase"] == "turn" and hand["current"] == seat and
                len(hand["seats"][seat]["hand"]) % 3 == 2)

    def table_diff(self, seat, hand, nodes):
        """What the client's table shows differently from the dealer's record, or an empty list."""
        diffs = []
        seats = hand["seats"]
        mine = sorted(n["tile"] for n in own_tiles(nodes))
        if mine != sorted(seats[seat]["hand"]):
            diffs.append(f"own tiles {mine}, the dealer's {sorted(seats[seat]['hand'])}")
        elif hand["wall"] > 0 and any(not n.get("touchable", True) for n in own_tiles(nodes)):
            # After the last tile the hand stays closed: only a win may be claimed.
            diffs.append("the own tiles take no touches at the own turn")
        for index in range(3):
            s = seats[(seat + index) % 3]
            if index:
                held = len(row(nodes, "hand", index))
                if held != len(s["hand"]):
                    diffs.append(f"seat index {index} holds {held} tiles, the dealer's {len(s['hand'])}")
            thrown = sorted(n.get("tile", 0) for n in row(nodes, "discard", index))
            if thrown != sorted(s["discards"]):
                diffs.append(f"seat index {index} discards {thrown}, the dealer's {sorted(s['discards'])}")
            melds = sorted(n.get("tile", 0) for n in row(nodes, "meld", index))
            want = sorted(m["tile"] for m in s["melds"] for _ in range(3 if m["oper"] == 7 else 4))
            if len(melds) != len(want) or any(t and t != w for t, w in zip(melds, want)):
                diffs.append(f"seat index {index} melds {melds}, the dealer's {want}")
        wall = [n.get("text") for n in nodes if n["path"].endswith("/compass/units")]
        if wall != [str(hand["wall"])]:
            diffs.append(f"the wall shows {wall}, the dealer's {hand['wall']}")
        return diffs

    def same_table(self, seconds):
        waited = 0.0
        last = "never the own turn"
        while waited <= seconds:
            seat, _, hand = self.seat_and_hand()
            if self.my_turn(seat, hand):
                nodes = self.drive.nodes()
                seat2, _, hand2 = self.seat_and_hand()  # the same moment on both sides
                if seat2 == seat and hand2 == hand:
                    diffs = self.table_diff(seat, hand, nodes)
                    if not diffs:
                        return seat, hand, nodes
                    last = "; ".join(diffs)
            self.cmd("wait", "0.5")
            waited += 0.5
        raise Failed(f"after {seconds} s: {last}")

    def tap_tile(self, tile):
        r = tile["rect"]
        self.cmd("touch", str(r[0] + r[2] // 2), str(r[1] + r[3] // 2))

    def discard(self, value):
        for _ in range(20):
            nodes = self.drive.nodes()
            tiles = [n for n in own_tiles(nodes) if n["tile"] == value and n.get("touchable", True)]
            if tiles:
                self.tap_tile(tiles[-1])
                return
            self.cmd("wait", "0.5")
        raise Failed(f"no own tile {value} to throw")

    def play_hand(self, seconds):
        waited, turns = 0.0, 0
        while waited <= seconds:
            nodes = self.drive.nodes()
            if any(SETTLED in n.get("text", "") for n in nodes):
                self.j.say(f"   [{self.name}] the hand ended; {turns} own turns compared with the dealer")
                return
            if visible(nodes, "btnGuo"):
                self.cmd("tap", "btnGuo")
                continue
            seat, _, hand = self.seat_and_hand()
            if self.my_turn(seat, hand):
                seat, hand, nodes = self.same_table(30)
                turns += 1
                # After the last tile the client passes by itself when it cannot win.
                if hand["wall"] > 0 and not visible(nodes, "btnGuo"):
                    tiles = sorted((n for n in own_tiles(nodes) if n.get("touchable", True)),
                                   key=lambda n: n["rect"][0])
                    if tiles:
                        self.tap_tile(tiles[-1])
                # The dealer moves on once the throw arrives.
                for _ in range(20):
                    self.cmd("wait", "0.5")
                    waited += 0.5
                    _, _, after = self.seat_and_hand()
                    if after != hand:
                        break
                continue
            self.cmd("wait", "0.5")
            waited += 0.5
        raise Failed(f"the hand did not end within {seconds} s")

    def coins(self, what, kind):
        shown = held = None
        for _ in range(10):
            shown = digits(self.cmd("until", what, "10")["node"].get("text", ""))
            held = str(self.j.account(self.user)["coins"][kind])
            if shown == held:
                self.j.say(f"   [{self.name}] {what} shows {shown}, as the stand-in holds")
                return
            self.cmd("wait", "0.5")
        raise Failed(f"{what} shows {shown}, the stand-in holds {held}")


# Scripts of one client that check the dealer's hand and the account as they go.
LIVE_ONLY = ("#tile ", "#same ", "#account ", "#hand ")
LIVE = ("#admin ",) + LIVE_ONLY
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


def run_script(args):
    with open(args.script) as f:
        if any(raw.startswith(LIVE_ONLY) for raw in f):
            return run_live(args)
    j = Journey(args)
    clients, order, current, started = {}, [], "a", False
    early_knobs = []
    with open(args.script) as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            if not line:
                continue
            if line.startswith("#client "):
                current = line.split()[1]
                continue
            directive = line.startswith("#") and line[1:].split(" ", 1)[0] in (
                "knobs", "admin", "cut", "same-table", "discard", "play-hand", "coins", "set", "say", "keys",
                "mark", "await")
            if line.startswith("#") and not directive:
                continue
            if line.startswith("#knobs ") and not started:
                early_knobs.append(json.loads(line[len("#knobs "):]))
                continue
            started = True
            if current not in clients:
                order.append(current)
                clients[current] = []
            clients[current].append((number, line))
    for k in early_knobs:
        admin(args, "POST", "/admin/knobs", k)
    j.clients = {}
    for name in order:
        c = Client(j, name)
        c.lines = clients[name]
        j.clients[name] = c
    threads = [threading.Thread(target=c.run, name=c.name) for c in j.clients.values()]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    if j.failed:
        print("FAILED:", j.failed)
        return 1
    return 0


# ---- soak mode ----------------------------------------------------------------------------------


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
        tile = rng.choice([t for t in own_tiles(nodes) if t.get("touchable", True)] or own_tiles(nodes))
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
