#!/usr/bin/env python3
"""Servers down, slow or answering rubbish: in each case the player is shown a message, and no
frame of the client's loop takes long while it waits.

Usage: outages.py STANDIN DRIVE WORKDIR [--only CASE] [--skip CASE]
"""

import json
import os
import random
import socket
import socketserver
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "journeys"))
import house  # noqa: E402

LOGIN_PORT = 4002  # the client knows no other
HTTP_PORT = 4080
# A frame that waits on the network shows as one far over the 33 ms of a frame; the margin covers
# a busy machine.
LONGEST_UPDATE_MS = 200
MESSAGE_SECONDS = 40
SLOW_SECONDS = 30


class Rubbish:
    """Stand-ins for the login and web servers after the real one has gone: "rubbish" answers
    every connection and request with random bytes, "silent" accepts and never answers."""

    def __init__(self, address, mode):
        self.mode, self.stop = mode, threading.Event()
        rng = random.Random(7)
        outer = self

        class Tcp(socketserver.BaseRequestHandler):
            def handle(self):
                try:
                    while not outer.stop.is_set():
                        if outer.mode == "rubbish":
                            self.request.sendall(bytes(rng.randrange(256) for _ in range(512)))
                        time.sleep(0.2)
                except OSError:
                    pass

        class Web(BaseHTTPRequestHandler):
            def do_GET(self):
                if outer.mode == "silent":
                    outer.stop.wait(SLOW_SECONDS)
                    return
                body = bytes(rng.randrange(256) for _ in range(300))
                self.send_response(200)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            do_POST = do_GET

            def log_message(self, *args):
                pass

        socketserver.ThreadingTCPServer.allow_reuse_address = True
        socketserver.ThreadingTCPServer.daemon_threads = True
        ThreadingHTTPServer.allow_reuse_address = True
        self.servers = [socketserver.ThreadingTCPServer((address, LOGIN_PORT), Tcp),
                        ThreadingHTTPServer((address, HTTP_PORT), Web)]
        for s in self.servers:
            s.daemon_threads = True
            threading.Thread(target=s.serve_forever, daemon=True).start()

    def close(self):
        self.stop.set()
        for s in self.servers:
            s.shutdown()
            s.server_close()


BUSY_TIP = "UIFrmTips/"


def message(nodes, busy):
    """The text of a message box on the screen (or, when busy counts, of the busy tip), if any."""
    for n in nodes:
        if "Tips/" in n["path"] and n.get("text", "").strip() and (busy or BUSY_TIP not in n["path"]):
            return n["text"]
    return None


def web_names(data):
    """The names of the web addresses the client was given."""
    import re
    with open(os.path.join(data, "game", "hallurl_w"), encoding="utf-8") as f:
        return sorted(set(re.findall(r"/web/([A-Za-z0-9_]+)", f.read())))


# Each case: what is done to the servers before the client starts, and what the player does.
# "knobs" go to the running stand-in; "after" replaces it with nothing ("down") or with rubbish.
CASES = {
    "every_server_down": {"after": "down", "sign_in": True},
    "every_server_rubbish": {"after": "rubbish", "sign_in": True},
    # Servers that never answer: the busy tip is the message while the client waits.
    "every_server_silent": {"after": "silent", "sign_in": True, "busy": True},
    "login_server_down": {"knobs": {"drop_after": 1, "drop_server": "login"}, "sign_in": True},
    "login_server_slow": {"knobs": {"delay_ms": 8000}, "sign_in": True, "busy": True},
    "game_server_down": {"knobs": {"drop_after": 1, "drop_server": "game"}, "sign_in": True},
    # A slow game server: the player is told he waits, or is seated once the answers come.
    "game_server_slow": {"later_knobs": {"delay_ms": 3000}, "sign_in": True, "open": "快速开始", "busy": True,
                         "or_reaches": "菜单"},
    "web_server_down": {"web_down": True, "sign_in": True, "open": "充值", "says": "充值列表"},
    # The pay list held past the client's time limit, or answered with bytes that mean nothing.
    "pay_list_slow": {"knobs": {"web_slow": ["URL_PayConfig"], "web_slow_ms": SLOW_SECONDS * 1000},
                      "sign_in": True, "open": "充值", "says": "充值列表"},
    "pay_list_rubbish": {"knobs": {"web_rubbish": ["URL_PayConfig"]}, "sign_in": True, "open": "充值",
                         "says": "充值列表"},
}


def run_case(args, name, case, index):
    folder = os.path.join(args.work, name)
    address = "127.0.6.%d" % (index + 1)
    standin = house.start(args.standin, folder, address)
    rubbish = None
    data = os.path.join(folder, "data")
    if case.get("knobs"):
        house.knobs(address, case["knobs"])
    if case.get("web_down"):
        house.knobs(address, {"web_down": web_names(data)})
    if case.get("after"):
        house.stop(standin)
        standin = None
        if case["after"] != "down":
            rubbish = Rubbish(address, case["after"])
    d = house.Drive(house.drive_command(args.drive, folder, 1), os.path.join(args.work, name + ".log"), log_mode="w")
    faults, seen, longest = [], None, 0.0
    try:
        d("wait", "2")
        if case.get("sign_in"):
            d("until", "账号登录", "20")
            d("tap", "账号登录")
            d("tap", "btnOK")
        if case.get("open"):
            d("until", "快速开始", "20")
            d("wait", "2")  # the hall's own requests settle first
            if case.get("later_knobs"):
                house.knobs(address, case["later_knobs"])
            d("tap", case["open"])
        deadline = time.time() + MESSAGE_SECONDS
        while time.time() < deadline and seen is None:
            stats = d("stats", "1")
            longest = max(longest, stats["update_ms"]["max"])
            nodes = d.nodes()
            seen = message(nodes, case.get("busy", False))
            if seen is None and case.get("or_reaches") and any(n.get("text") == case["or_reaches"] for n in nodes):
                seen = "reached " + case["or_reaches"]
        stats = d("stats", "3")
        longest = max(longest, stats["update_ms"]["max"])
        if seen is None:
            d("shot", os.path.join(args.work, name + ".png"))
            faults.append("no message within %d s" % MESSAGE_SECONDS)
        elif case.get("says") and case["says"] not in seen:
            faults.append("the message does not speak of " + case["says"])
        if longest > LONGEST_UPDATE_MS:
            faults.append("a frame took %.0f ms" % longest)
    except RuntimeError as e:
        faults.append(str(e))
    finally:
        d.close()
        if rubbish:
            rubbish.close()
        if standin:
            house.stop(standin)
    return {"case": name, "ok": not faults, "message": seen, "longest_update_ms": longest, "faults": faults}


def main():
    ap = house.chaos_arguments("drive")
    ap.add_argument("--only", action="append")
    ap.add_argument("--skip", action="append", default=[])
    args = ap.parse_args()
    os.makedirs(args.work, exist_ok=True)
    results = [run_case(args, name, case, i) for i, (name, case) in enumerate(CASES.items())
               if (not args.only or name in args.only) and name not in args.skip]
    for r in results:
        print(json.dumps(r, ensure_ascii=False))
    return 0 if all(r["ok"] for r in results) else 1


if __name__ == "__main__":
    sys.exit(main())
