#!/usr/bin/env python3
"""Runs the real client under the script driver against a stand-in of its own.

Script mode (--script FILE): the *.drive file is played into drive one command at a time. A line
starting with "# " is a comment; one starting with "#" and a word is one of these directives:

  #client NAME         the lines below are played by client NAME, on its own account and folder;
                       every client plays its lines at the same time as the others. Lines above
                       the first #client belong to client "a", who signs in with the local account
  #knobs JSON          posted to the stand-in's /admin/knobs
  #admin PATH JSON     posts JSON to the stand-in's /admin/PATH
                       (#knobs and #admin lines at the very top run before any client starts)
  #channel KEY VALUE   the phone host gives VALUE for its channel setting KEY; read before the first
                       client starts, wherever the line stands
  #cut                 the stand-in cuts the client's game connection, as a lost network would
  #say SEAT TEXT       whoever sits at that server seat of the client's desk says TEXT

  #expect WHAT         the same as "until WHAT 10": WHAT must be on screen within 10 game seconds
  #comes WHAT S [MS]   WHAT must be on screen within S game seconds; prints how many it took and
                       the longest update meanwhile, which with MS must stay under MS
  #width PATH LO HI    the visible node whose path ends in PATH is LO to HI pixels wide
  #absent WHAT         no visible node has that name or text, nor a path containing it
  #unsaid TEXT         no visible node's text holds TEXT anywhere in it
  #picture PATH [NEAR] the visible node whose path ends in PATH (of several, the one nearest the
                       text NEAR) draws a picture, not an empty one
  #file PATH           the client's data folder holds the file PATH, not empty
  #keys DIGITS         taps the keypad's key for each digit in turn
  #restart             the client quits and starts again on the same data folder
  #kill                the client is killed at once (nothing saved on the way out) and started again
  #platform N          the client restarts acting as platform N (8 iPhone, 11 Android)

  #account EXPR        EXPR, in Python, holds for the stand-in's record `a` of the client's account
                       (its reward state under a["rewards"])
  #same WHAT EXPR      the digits node WHAT shows come to equal EXPR of `a` within 5 game seconds
  #coins WHAT [KIND]   the number WHAT shows comes to equal the account's coins of that kind (0)
  #user NAME           later lines look at (and $user names) the account NAME instead
  #log TEXT            the client's log comes to hold TEXT within a few game seconds
  #opened URL          a client has handed URL to the system's browser within a few game seconds
                       (the clients' opener of web addresses is a recorder: no browser starts)
  #peak MB             the client's peak resident memory so far (the driver's VmHWM) is under MB
  #frames MS S         draws every frame for S game seconds; no update of the game's own loop
                       among them takes MS milliseconds or more
  #no-run N            no character but a letter, a digit or a line break stands more than N
                       times in a row anywhere in the client's log: no filler of a body came in whole
  #small-pictures SIDE no PNG file in the client's data folder is SIDE pixels wide or high or more
  #secrets [WORD...]   once the journey has passed, the client's whole log (every start) must hold
                       none of these words, nor the account's password, nor the salted hash of any
                       of them, nor the deployment's keys, nor any 32-digit hex text (the form of
                       every hash and check value the client makes)

  #tile VALUE [S]      touches a tile of that value in the client's hand once one is shown there
                       (within S game seconds, 10)
  #discard TILE        taps the own tile of that value
  #slide A B           a finger presses the own tile A and slides onto the own tile B; before it
                       lets go, B must stand raised and no other own tile
  #hand EXPR           EXPR comes to hold, within 30 game seconds, for the dealer's hand `h` at the
                       client's desk (the running one, else the one played last), `me` its seat
  #same-table [S]      within S game seconds (30), it is the client's turn and its table shows what
                       the dealer holds: its own tiles, the others' tile counts, every seat's
                       discards and melds, and the wall count
  #play-hand [S]       plays until the score sheet shows: at each own turn the table is compared as
                       above and the rightmost tile is thrown; every claim offer is passed

  #offers [NAME...]    the operation bar comes to show exactly these buttons (none: no button)
  #text PATH TEXT      the visible node whose path ends in PATH comes to show exactly TEXT
  #come-back [playing] after a cut connection's message: signed in again, the player is in the hall;
                       with "playing" he is back in the hand the dealer still runs for him, plays
                       it out (as #play-hand) and goes back to the hall

  #stage NAME [KIND]   a stage of a hand, where a row of a transition table (--stop-at) stops;
                       KIND "playing" while the hand is in play (the table cannot be left, a cut
                       player comes back into it), "ending" while it ends (cannot be left, but a
                       cut player comes back to the hall); none between hands
  #hand-starts         where a hand starts: a row plays the lines from here again as its next hand

  #set VAR WHAT        remembers the number WHAT shows as $VAR, for any client's later lines
  #mark NAME           tells the other clients that this one got here
  #await NAME          waits until some client has marked NAME

In any line "$password" stands for the client's password, "$user" for its account's name, "$data"
for its data folder and
"$VAR" for a remembered number (waiting until another client has set it). The journey fails when
any command or directive fails, and prints the end of that client's log.

Row mode (--stop-at STAGE --then leave|cut): the script is played up to its #stage STAGE; there
the player leaves the table (菜单, 返回大厅) or the stand-in cuts his game connection and he comes
back (#come-back). Where the hand is in play the table refuses to be left, and the script goes on
from the stage; the cut player is brought back into the hand and plays it out. Then the lines from
#hand-starts are played again, so that the next hand meets every check of the first.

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
import shlex
import shutil
import sys
import threading
import time
import urllib.error
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import house  # noqa: E402

SETTLED = "本局结算"
OFFERS = ("btnPeng", "btnGang", "btnHu", "btnGuo")
# Every button the operation bar may offer, the show-hand's and its hidden-triplet confirmation too.
OPERATION_BAR = OFFERS + ("btnLiangdao", "btnAnpu")
IN_HALL = "快速开始"
# The program the client hands a web address to, and the file where the journey's recorder of it
# writes the addresses.
OPENER = "xdg-open"
OPENED = "opened.txt"


def admin(args, method, path, body=None):
    return house.admin(args.address, method, path, body)


def account(args):
    """The stand-in's record of the local account (the one the stand-in saved for this device)."""
    with open(os.path.join(args.dir, "account.json")) as f:
        user = json.load(f)["user"]
    return admin(args, "GET", "/admin/account?user=" + urllib.parse.quote(user))


def opener_env(args):
    """The client's environment, with a recorder in place of the desktop's opener of web addresses
    first on its PATH: every address the client hands over becomes a line of OPENED in the
    journey's folder, and no browser starts."""
    folder = os.path.join(args.dir, "opener")
    os.makedirs(folder, exist_ok=True)
    recorder = os.path.join(folder, OPENER)
    with open(recorder, "w") as f:
        f.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> " + shlex.quote(os.path.join(args.dir, OPENED)) + "\n")
    os.chmod(recorder, 0o755)
    return dict(os.environ, PATH=folder + os.pathsep + os.environ.get("PATH", ""))


def open_drive(args, data=None, log="client.log"):
    """The client on this journey's stand-in, on its own data folder (the local account's by default)."""
    return house.Drive(house.drive_command(args.drive, args.dir, args.speed, data), os.path.join(args.dir, log),
                       cwd=args.dir, env=args.env)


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


DIRECTIVES = {
    "client", "knobs", "admin", "channel", "cut", "say", "expect", "width", "absent", "unsaid", "keys", "restart", "kill",
    "platform", "account", "same", "coins", "user", "secrets", "tile", "discard", "hand", "same-table",
    "play-hand", "set", "mark", "await", "log", "slide", "offers", "text", "come-back", "stage",
    "hand-starts", "served", "peak", "frames", "no-run", "small-pictures", "opened", "picture", "file",
    "comes"}
# Directives once written after "# ": a line still written so would be a comment that checks nothing.
SPACED = {"expect", "knobs", "admin", "account", "same", "width", "restart", "kill", "platform", "absent",
          "unsaid", "secrets", "user", "channel", "stage", "offers", "text"}
# Directives that speak to the stand-in alone, run before any client starts when at the top.
SETUP = ("knobs", "admin")
EXPECT_SECONDS = "10"
SAME_TRIES = 10
TILE_SECONDS = 10
HAND_TRIES = 150
HAND_STEP = "0.2"
LOG_TAIL = 25
COME_BACK_SECONDS = 60

# How a row of a transition table leaves the hand at its stage. The kinds of stage: between hands
# the table may be left for the hall (which settles a moment before it takes taps); while a hand
# is in play it refuses to be left, and a lost connection brings the player back into the hand;
# while it ends (won, its sheet rolling) it still refuses, but the dealer is done with it, so a
# lost connection leads to the hall.
BETWEEN_HANDS, IN_PLAY, ENDING = "between", "playing", "ending"
TO_HALL = ["tap btnMenu", "wait 0.5", "tap btnBack", f"until {IN_HALL} 30", "wait 2"]
REFUSED = ["tap btnMenu", "wait 0.5", "tap btnBack", "#expect 暂时不能离开", "tap btnOK"]
TRANSITIONS = {
    "leave": {BETWEEN_HANDS: TO_HALL, IN_PLAY: REFUSED, ENDING: REFUSED},
    "cut": {kind: ["#cut", "until 与服务器的连接已断开 30", "tap btnOK",
                   "#come-back" + (" " + IN_PLAY if kind == IN_PLAY else "")]
            for kind in (BETWEEN_HANDS, IN_PLAY, ENDING)},
}
LOG_TRIES = 10


def directive(line):
    """The directive word and the rest of a stripped script line; ("", line) for a command and
    (None, "") for a comment. Raises Failed for a line that would be misread."""
    if not line.startswith("#"):
        return "", line
    word, _, rest = line[1:].partition(" ")
    if not word:
        first = rest.split(" ", 1)[0]
        if first in SPACED:
            raise Failed(f"\"# {first}\" is a comment here: write \"#{first}\", or reword the comment")
        return None, ""
    if word not in DIRECTIVES:
        raise Failed(f"no directive #{word}")
    return word, rest.strip()


class Script:
    """A script read whole: the setup lines, each client's lines in order, the channel settings."""

    def __init__(self, path):
        self.setup, self.clients, self.channel = [], {}, []
        current, started = "a", False
        with open(path) as f:
            for number, raw in enumerate(f, 1):
                line = raw.strip()
                if not line:
                    continue
                try:
                    word, rest = directive(line)
                except Failed as e:
                    raise Failed(f"line {number}: {e}")
                if word is None:
                    continue
                if word == "client":
                    current = rest
                elif word == "channel":
                    key, _, value = rest.partition(" ")
                    self.channel.append((key, value))
                elif word in SETUP and not started:
                    self.setup.append((number, line))
                else:
                    started = True
                    self.clients.setdefault(current, []).append((number, line))
        self.watch_hands = any(line.startswith("#hand ") for lines in self.clients.values() for _, line in lines)


def set_channel(args, channel):
    """Writes the script's channel settings into the phone host's, before any client reads them."""
    if not channel:
        return
    path = os.path.join(args.dir, "settings.json")
    with open(path) as f:
        settings = json.load(f)
    entries = settings["host"]["channel"]
    for key, value in channel:
        entry = next((e for e in entries if e["key"] == key), None)
        if entry:
            entry["value"] = value
        else:
            entries.append({"key": key, "value": value})
        print(f"   #channel {key} {value}")
    with open(path, "w") as f:
        json.dump(settings, f, ensure_ascii=False, indent=2)


def holds(expr, names):
    """Whether the Python expression is true; one that cannot be evaluated is not."""
    try:
        return bool(eval(expr, names))
    except (KeyError, IndexError, TypeError, ValueError):
        return False


def log_tail(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            lines = [l.rstrip("\n") for l in f if not l.startswith("ALSA")]
    except OSError:
        return
    print(f"--- last lines of the client's log ({path}):")
    for l in lines[-LOG_TAIL:]:
        print(l)


def secrets_found(args, log_path, pw, words):
    """What of the secrets the client's log holds: the words, the password, their salted hashes,
    the deployment's keys, and any text of the form every hash and check value takes."""
    with open(log_path, encoding="utf-8", errors="replace") as f:
        log = f.read()
    with open(os.path.join(args.dir, "settings.json")) as f:
        settings = json.load(f)
    words = [pw] + words
    secrets = {w: w for w in words}
    for w in words:
        secrets["the salted hash of " + w] = hashlib.md5((w + settings["salt"]).encode()).hexdigest()
    for key in ("salt", "money_key", "payment_key"):
        secrets["the " + key] = settings[key]
    found = [name for name, value in secrets.items() if value and value.lower() in log.lower()]
    found += ["a hex hash: " + m for m in re.findall(r"(?<![0-9A-Fa-f])[0-9A-Fa-f]{32}(?![0-9A-Fa-f])", log)]
    print(f"   {log.count(chr(10))} lines, {len(secrets)} secrets looked for, {len(found)} found")
    return [f.replace(pw, "<password>") for f in found]


class Journey:
    """The stand-in's side of a scripted journey: its clients, the numbers they remember, the log."""

    def __init__(self, args, script):
        self.args, self.script = args, script
        self.lock = threading.Lock()
        self.vars = {}
        self.changed = threading.Condition(self.lock)
        self.failed = self.failed_client = None
        self.clients = {}
        self.salt = json.load(open(os.path.join(args.dir, "settings.json")))["salt"]

    def say(self, text):
        with self.lock:
            print(text, flush=True)

    def fail(self, why, client=None):
        with self.lock:
            if self.failed is None:
                self.failed, self.failed_client = why, client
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
        record = admin(self.args, "GET", "/admin/account?user=" + urllib.parse.quote(user))
        record["rewards"] = admin(self.args, "GET", "/admin/rewards?user=" + urllib.parse.quote(user))
        return record


class Client:
    def __init__(self, journey, name):
        self.j, self.name = journey, name
        args = journey.args
        self.lines = []
        self.drive = None
        self.last_hand = (None, None)
        self.secrets = None
        self.log = os.path.join(args.dir, "client.log" if name == "a" else f"client_{name}.log")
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
        detail = detail.replace(self.password, "<password>")
        self.j.say(("   " if ok else "!! ") + who + line + ("" if ok or not detail else "  -> " + detail))

    def start(self):
        self.drive = open_drive(self.j.args, self.data, os.path.basename(self.log))

    def run(self):
        self.start()
        try:
            for number, line in self.lines:
                if self.j.failed is not None:
                    return
                try:
                    self.step(line)
                    if self.j.script.watch_hands:
                        self.keep_hand()
                except Failed as e:
                    self.note(False, line, str(e))
                    self.shot("failed")
                    self.j.fail(f"line {number} of client {self.name}: {line}: {e}", self)
                    return
                except Exception as e:  # the client has gone, the stand-in refused, or a bad expression
                    self.note(False, line, f"{type(e).__name__}: {e}")
                    self.j.fail(f"line {number} of client {self.name}: {line}: {e}", self)
                    return
        finally:
            self.drive.close()

    def shot(self, tag):
        try:
            self.drive("shot", os.path.join(self.j.args.dir, f"{tag}_{self.name}.png"))
        except (RuntimeError, OSError, ValueError):
            pass

    def expand(self, line):
        def value(m):
            name = m.group(1)
            if name == "password":
                return self.password
            if name == "user":
                return self.user
            if name == "data":
                return os.path.abspath(self.data)
            return str(self.j.recall(name))

        return re.sub(r"\$([A-Za-z_]\w*)", value, line)

    def cmd(self, *words):
        reply = self.drive(*words)
        if not reply.get("ok"):
            raise Failed(reply.get("error", json.dumps(reply, ensure_ascii=False)))
        return reply

    def command(self, line):
        reply = self.drive.line(line)
        if not reply.get("ok"):
            raise Failed(json.dumps(reply, ensure_ascii=False))
        return reply

    def step(self, raw):
        line = self.expand(raw)
        word, rest = directive(line)
        if word == "":
            self.command(line)
        elif word == "knobs":
            admin(self.j.args, "POST", "/admin/knobs", json.loads(rest))
        elif word == "admin":
            path, _, body = rest.partition(" ")
            admin(self.j.args, "POST", "/admin/" + path, json.loads(body))
        elif word == "cut":
            admin(self.j.args, "POST", "/admin/cut", {"user": self.user})
        elif word == "say":
            seat, _, text = rest.partition(" ")
            admin(self.j.args, "POST", "/admin/say", {"user": self.user, "seat": int(seat), "text": text})
        elif word == "expect":
            self.command(f"until {rest} {EXPECT_SECONDS}")
        elif word == "comes":
            words = rest.split(" ")
            bound = float(words.pop()) if len(words) > 2 else None
            seconds = words.pop()
            what = " ".join(words)
            reply = self.cmd("until", what, seconds)
            longest = reply["update_ms_max"]
            self.j.say(f"   [{self.name}] {what} came after {reply['seconds']:.1f} game seconds; "
                       f"longest update {longest:.1f} ms")
            if bound is not None and longest >= bound:
                raise Failed(f"an update took {longest:.1f} ms")
        elif word == "width":
            self.width(*rest.split())
        elif word == "absent":
            self.absent(rest)
        elif word == "unsaid":
            for n in self.drive.nodes():
                if rest in n.get("text", ""):
                    raise Failed(f"{n['path']} says {n['text']!r}")
        elif word == "picture":
            self.picture(rest)
        elif word == "file":
            path = os.path.join(self.data, rest)
            if not os.path.isfile(path) or os.path.getsize(path) == 0:
                raise Failed(f"the data folder holds no {rest}")
        elif word == "keys":
            for d in rest:
                self.cmd("tap", "k" + d)
        elif word in ("restart", "kill", "platform"):
            self.restart(word, rest)
        elif word == "account":
            a = self.j.account(self.user)
            if not holds(rest, {"a": a}):
                raise Failed("the stand-in's account holds " + json.dumps(a, ensure_ascii=False))
        elif word == "served":
            icons = admin(self.j.args, "GET", "/admin/state").get("icons", {})
            if not holds(rest, {"s": icons}):
                raise Failed("the stand-in served the item icons " + json.dumps(icons, ensure_ascii=False))
        elif word == "same":
            what, _, expr = rest.partition(" ")
            self.same(what, lambda: str(eval(expr, {"a": self.j.account(self.user)})))
        elif word == "coins":
            what, _, kind = rest.partition(" ")
            self.same(what, lambda: str(self.j.account(self.user)["coins"][int(kind or 0)]))
        elif word == "user":
            self.user = rest
        elif word == "secrets":
            self.secrets = rest.split()
        elif word == "log":
            self.logged(rest)
        elif word == "opened":
            self.opened(rest)
        elif word == "peak":
            self.peak(float(rest))
        elif word == "frames":
            ms, seconds = rest.split()
            longest = self.cmd("stats", seconds)["update_ms"]["max"]
            self.j.say(f"   [{self.name}] longest update {longest:.1f} ms")
            if longest >= float(ms):
                raise Failed(f"an update took {longest:.1f} ms")
        elif word == "small-pictures":
            self.small_pictures(int(rest))
        elif word == "no-run":
            self.no_run(int(rest))
        elif word == "tile":
            parts = rest.split()
            self.tile(int(parts[0]), float(parts[1]) if len(parts) > 1 else TILE_SECONDS)
        elif word == "discard":
            self.discard(int(rest))
        elif word == "slide":
            a, b = (int(v) for v in rest.split())
            self.slide(a, b)
        elif word == "hand":
            self.hand(rest)
        elif word == "same-table":
            self.same_table(float(rest or 30))
        elif word == "play-hand":
            self.play_hand(float(rest or 300))
        elif word == "offers":
            self.offers(rest.split())
        elif word == "text":
            path, _, text = rest.partition(" ")
            self.text(path, json.loads(text) if text.startswith('"') else text)
        elif word == "come-back":
            self.come_back(rest or BETWEEN_HANDS)
        elif word in ("stage", "hand-starts"):
            pass
        elif word == "mark":
            self.j.remember(rest, "1")
        elif word == "await":
            self.j.recall(rest)
        elif word == "set":
            name, _, what = rest.partition(" ")
            value = digits(self.cmd("until", what, EXPECT_SECONDS)["node"].get("text", ""))
            if not value:
                raise Failed(f"{what} shows no number")
            self.j.remember(name, value)
            self.note(True, raw)
            self.j.say(f"   [{self.name}] ${name} = {value}")
            return
        self.note(True, raw)

    # -- the screen --

    def width(self, path, lo, hi):
        width = next((n["rect"][2] for n in self.drive.nodes() if n["path"].endswith(path)), None)
        if width is None or not int(lo) <= width <= int(hi):
            raise Failed(f"{path} is {'not shown' if width is None else str(width) + ' px'} wide, not {lo} to {hi}")

    def picture(self, rest):
        path, _, near = rest.partition(" ")
        nodes = self.drive.nodes()
        found = [n for n in nodes if n["path"].endswith(path)]
        if near:
            # Of several such nodes (the entries of a list), the one nearest the text beside it.
            label = next((n for n in nodes if near in n.get("text", "")), None)
            if label is None:
                raise Failed(f"no visible text {near!r}")

            def centre(n):
                x, y, w, h = n["rect"]
                return x + w / 2, y + h / 2

            lx, ly = centre(label)
            found.sort(key=lambda n: (centre(n)[0] - lx) ** 2 + (centre(n)[1] - ly) ** 2)
        if not found:
            raise Failed(f"no visible {path}")
        if not found[0].get("picture"):
            raise Failed(f"{found[0]['path']} at {found[0]['rect']} draws no picture")

    def absent(self, what):
        for n in self.drive.nodes():
            if n["path"].rsplit("/", 1)[-1] == what or what in n["path"] or n.get("text") == what:
                raise Failed(f"{what} is shown: {n['path']}")

    def offers(self, names):
        shown = None
        for _ in range(int(float(EXPECT_SECONDS) / 0.5) + 1):
            shown = sorted({n["path"].rsplit("/", 1)[-1] for n in self.drive.nodes()} & set(OPERATION_BAR))
            if shown == sorted(names):
                return
            self.cmd("wait", "0.5")
        raise Failed(f"the operation bar offers {shown or 'nothing'}")

    def text(self, path, text):
        near = {}
        for _ in range(int(float(EXPECT_SECONDS) / 0.5) + 1):
            nodes = self.drive.nodes()
            if any(n["path"].endswith(path) and n.get("text", "") == text for n in nodes):
                return
            # What it and its neighbours showed last, to tell a wrong text from a wrong path.
            near = {n["path"]: n["text"] for n in nodes if path.split("/")[0] in n["path"] and "text" in n} or near
            self.cmd("wait", "0.5")
        raise Failed(f"{path} does not show {text!r}; shown: {json.dumps(near, ensure_ascii=False)}")

    def running_hand(self):
        """The dealer's running hand with a seat of this client's account, whether or not he is
        at it now: the one signing in again brings him back to."""
        for desk in self.j.state()["desks"]:
            hand = desk.get("hand")
            if hand and hand.get("phase") != "over" and self.uid in desk["seats"]:
                return hand
        return None

    def come_back(self, kind):
        if (self.running_hand() is not None) != (kind == IN_PLAY):
            raise Failed(f"the stage is marked {kind}, but the dealer {'runs' if kind != IN_PLAY else 'runs no'} "
                         "hand for the player")
        if kind != IN_PLAY:
            self.cmd("until", IN_HALL, str(COME_BACK_SECONDS))
            self.cmd("wait", "2")
            return
        waited = 0.0
        while not own_tiles(self.drive.nodes()):
            if waited > COME_BACK_SECONDS:
                raise Failed("signed in again, the player is not brought back to his hand")
            self.cmd("wait", "0.5")
            waited += 0.5
        self.j.say(f"   [{self.name}] back in the running hand")
        # A hand that came back before its deal still waits on the choices.
        for _ in range(20):
            nodes = self.drive.nodes()
            choice = next((c for c in ("btns/1", "panel/no") if any(n["path"].endswith(c) for n in nodes)), None)
            if choice is None:
                break
            self.cmd("tap", choice)
        self.play_hand(300)
        self.cmd("until", "btnClose", "30")
        self.cmd("tap", "btnClose")
        for line in TO_HALL:
            self.command(line)
    def peak(self, limit):
        with open(f"/proc/{self.drive.proc.pid}/status") as f:
            peak = next(int(l.split()[1]) / 1024.0 for l in f if l.startswith("VmHWM:"))
        self.j.say(f"   [{self.name}] peak resident memory {peak:.0f} MB")
        if peak >= limit:
            raise Failed(f"the client's peak resident memory is {peak:.0f} MB")

    def small_pictures(self, side):
        for folder, _, files in os.walk(self.data):
            for name in files:
                with open(os.path.join(folder, name), "rb") as f:
                    head = f.read(24)
                if head[:8] == b"\x89PNG\r\n\x1a\n" and len(head) == 24:
                    w, h = int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")
                    if max(w, h) >= side:
                        raise Failed(f"{os.path.relpath(os.path.join(folder, name), self.data)} is {w} x {h}")

    def no_run(self, n):
        with open(self.log, encoding="utf-8", errors="replace") as f:
            log = f.read()
        m = re.search(r"([^\w\n])\1{" + str(n) + ",}", log)
        if m:
            raise Failed(f"the log holds {len(m.group(0))} of {m.group(1)!r} in a row")

    def logged(self, text):
        for _ in range(LOG_TRIES):
            with open(self.log, encoding="utf-8", errors="replace") as f:
                if text in f.read():
                    return
            self.cmd("wait", "0.5")
        raise Failed(f"the log does not hold \"{text}\"")

    def opened(self, url):
        path = os.path.join(self.j.args.dir, OPENED)
        for _ in range(LOG_TRIES):
            if os.path.exists(path):
                with open(path, encoding="utf-8", errors="replace") as f:
                    if url in f.read().splitlines():
                        return
            self.cmd("wait", "0.5")
        raise Failed(f"no client has handed \"{url}\" to the system's browser")

    def restart(self, how, platform):
        if how == "kill":
            self.drive.kill()
        else:
            # The end of its input makes the driver quit, as a player closing the game.
            self.drive.close()
        if how == "platform":
            path = os.path.join(self.j.args.dir, "settings.json")
            with open(path) as f:
                settings = json.load(f)
            settings["platform"] = int(platform)
            with open(path, "w") as f:
                json.dump(settings, f, ensure_ascii=False, indent=2)
        self.start()

    def same(self, what, held_now):
        """The digits WHAT shows come to equal what held_now() gives: a balance may follow its answer
        by a moment."""
        shown = held = None
        for _ in range(SAME_TRIES):
            shown = digits(self.cmd("until", what, EXPECT_SECONDS)["node"].get("text", ""))
            held = held_now()
            if shown and shown == held:
                self.j.say(f"   [{self.name}] {what} shows {shown}, as the stand-in holds")
                return
            self.cmd("wait", "0.5")
        raise Failed(f"{what} shows {shown}, the stand-in holds {held}")

    # -- the table against the dealer --

    def seat_and_hand(self):
        state = self.j.state()
        me = next((o for o in state["online"] if o["uid"] == self.uid and o["desk"]), None)
        if me is None:
            return None, None, None
        desk = next((d for d in state["desks"] if d["id"] == me["desk"]), None)
        return me["seat"], desk, desk["hand"] if desk else None

    def keep_hand(self):
        """Remembers the dealer's hand at this client's desk: its record is gone once the next one
        starts or the desk is left."""
        seat, desk, hand = self.seat_and_hand()
        hand = desk and (hand or desk.get("last"))
        if hand:
            self.last_hand = (hand, seat)

    def hand(self, expr):
        # The dealer may be a moment behind what the client shows, or the other way round.
        for attempt in range(HAND_TRIES):
            self.keep_hand()
            h, me = self.last_hand
            if h is not None and holds(expr, {"h": h, "me": me}):
                return
            if attempt < HAND_TRIES - 1:
                self.cmd("wait", HAND_STEP)
        raise Failed("the dealer's hand is " + json.dumps(self.last_hand[0], ensure_ascii=False))

    def tile(self, value, seconds):
        # The hand takes touches once its last tile is laid (a turn's hand holds 3n + 2), and a
        # tile still sliding into place would let the touch fall beside it: the tile is touched
        # once both hold and it takes touches. A tile that stays untouchable is touched all the
        # same after a second, since a script may touch one to see it refused.
        before, late = None, 0
        for _ in range(int(seconds / 0.2) + 1):
            tiles = own_tiles(self.drive.nodes())
            found = next((n for n in tiles if n["tile"] == value), None)
            if found and before is not None and found["rect"] == before["rect"]:
                if (len(tiles) % 3 == 2 and found.get("touchable", True)) or late >= 5:
                    self.tap_tile(found)
                    return
                late += 1
            before = found
            self.cmd("wait", "0.2")
        raise Failed(f"no tile {value} standing still in the local hand")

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

    def same_table(self, seconds, settle_ok=False):
        waited = 0.0
        last = "never the own turn"
        while waited <= seconds:
            seat, _, hand = self.seat_and_hand()
            if self.my_turn(seat, hand):
                nodes = self.drive.nodes()
                # On the last tile a client that cannot win passes by itself at once, so the tile
                # need never be on its screen: the hand's end follows.
                if settle_ok and (hand["wall"] == 0 or any(SETTLED in n.get("text", "") for n in nodes)):
                    return None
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

    def slide(self, a, b):
        tiles = own_tiles(self.drive.nodes())
        ends = [next((n for n in tiles if n["tile"] == v), None) for v in (a, b)]
        if None in ends:
            raise Failed(f"the local hand holds {sorted(n['tile'] for n in tiles)}, not both {a} and {b}")
        centres = [str(n["rect"][i] + n["rect"][i + 2] // 2) for n in ends for i in (0, 1)]
        self.cmd("drag", *centres)
        raised = sorted(n["tile"] for n in own_tiles(self.drive.nodes()) if n.get("raised"))
        self.cmd("release")
        if raised != [b]:
            raise Failed(f"under the finger on {b} the raised own tiles are {raised}")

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
                looked = self.same_table(30, settle_ok=True)
                if looked is None:
                    self.cmd("wait", "0.5")
                    waited += 0.5
                    continue
                seat, hand, nodes = looked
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


def row_of(script, stage, then):
    """Client a's lines for one row of the transition table: up to the stage, the transition there,
    the rest of the hand when the player stays at it, and the hand played again from its start."""
    lines = script.clients.get("a", [])
    stops = [i for i, (_, line) in enumerate(lines) if line.split()[:2] == ["#stage", stage]]
    starts = [i for i, (_, line) in enumerate(lines) if line == "#hand-starts"]
    if len(stops) != 1 or len(starts) != 1:
        raise Failed(f"the script needs one #stage {stage} and one #hand-starts")
    stop, start = stops[0], starts[0]
    kind = (lines[stop][1].split()[2:] or [BETWEEN_HANDS])[0]
    if kind not in (IN_PLAY, ENDING, BETWEEN_HANDS):
        raise Failed(f"#stage {stage}: {kind} is not a kind of stage")
    number = lines[stop][0]
    stays = TRANSITIONS[then][kind] is REFUSED
    rest = lines[stop + 1:] if stays else []
    return lines[:stop + 1] + [(number, line) for line in TRANSITIONS[then][kind]] + rest + lines[start:]


def run_script(args, script):
    j = Journey(args, script)
    set_channel(args, script.channel)
    a = Client(j, "a")
    j.clients["a"] = a
    for number, line in script.setup:
        try:
            a.step(line)
        except (Failed, OSError, ValueError) as e:
            print(f"!! {line}  -> {e}")
            print(f"FAILED: line {number}: {line}: {e}")
            return 1
    for name, lines in script.clients.items():
        c = j.clients.get(name) or Client(j, name)
        c.lines = lines
        j.clients[name] = c
    playing = [c for c in j.clients.values() if c.lines]
    threads = [threading.Thread(target=c.run, name=c.name) for c in playing]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    if j.failed is None and a.secrets is not None:
        print("   #secrets")
        found = secrets_found(args, a.log, a.password, a.secrets)
        for f in found:
            print("!! the log holds " + f)
        if found:
            j.failed = "the client's log holds a secret"
    if j.failed:
        print("FAILED:", j.failed)
        if j.failed_client:
            log_tail(j.failed_client.log)
        return 1
    print("journey passed: " + os.path.basename(args.script))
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
    for attempt in range(SAME_TRIES):
        want = account(args)["coins"][0]
        shown = {n["path"]: n["text"] for n in d.nodes() if n["path"].endswith("/user0/coin") and "text" in n}
        got = [shown_amount(t) for t in shown.values()]
        if got and all(g and abs(g[0] - want) <= g[1] for g in got):
            return None
        if attempt == 0:
            d("shot", os.path.join(args.dir, "coins_first.png"))
        d("wait", "0.5")
    return f"the client shows coins {shown} but the stand-in holds {want}"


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


LOW_COINS, TOP_UP_COINS = 3000, 20000


def top_up(args):
    """A long soak outlives any purse: while the coins run low the account is topped up, as a
    player would buy more, so that the hands go on instead of the player being turned away."""
    a = account(args)
    if a["coins"][0] < LOW_COINS:
        admin(args, "POST", "/admin/coins", {"user": a["user"], "coins": {"0": TOP_UP_COINS}})


def soak(args):
    rng = random.Random(args.seed)
    admin(args, "POST", "/admin/knobs", {"deal_seed": args.seed, "fill_seconds": 1, "piao_max": 0})
    d = open_drive(args)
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
            top_up(args)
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
    p.add_argument("--stop-at", help="a #stage of the script where the row leaves the hand (with --then)")
    p.add_argument("--then", choices=sorted(TRANSITIONS), default="leave")
    p.add_argument("--soak", action="store_true")
    p.add_argument("--hands", type=int, default=3)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--speed", type=float, default=4)
    p.add_argument("--cut-rate", type=float, default=0,
                   help="share of hands whose game connection is cut at a random turn; coins are checked at each end")
    p.add_argument("--standin-speed", type=float,
                   help="how many times faster than the wall clock the stand-in's game time runs (--speed)")
    p.add_argument("--stall", type=float, default=90, help="game seconds without a change that count as a stall")
    args = p.parse_args()
    args.dir = os.path.abspath(args.dir)
    if args.standin_speed is None:
        args.standin_speed = args.speed
    args.standin, args.drive = os.path.abspath(args.standin), os.path.abspath(args.drive)
    script = None
    if not args.soak:
        try:
            script = Script(args.script)
            if args.stop_at:
                script.clients["a"] = row_of(script, args.stop_at, args.then)
        except (OSError, Failed) as e:
            sys.exit(f"the journey script {args.script}: {e}")
    standin = house.start(args.standin, args.dir, args.address,
                          ("--speed", str(args.standin_speed), "--seed", str(args.seed)))
    args.env = opener_env(args)  # the stand-in has made the folder afresh
    try:
        return soak(args) if args.soak else run_script(args, script)
    finally:
        house.stop(standin)


if __name__ == "__main__":
    sys.exit(main())
