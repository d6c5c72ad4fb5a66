"""A stand-in of its own for one run, in its own folder on its own loopback address, and the
client under the script driver as a process: what the journey runner and the chaos tools share."""

import argparse
import json
import os
import shutil
import subprocess
import sys
import time
import urllib.request

READY_SECONDS = 20
ADMIN_PORT = 4080
DRIVE_EXIT_SECONDS = 30
STOP_SECONDS = 10


def start(standin, folder, address, extra=()):
    """Starts the stand-in in a fresh folder, its log in folder/standin.log; returns its process
    once it says it is ready. Exits the run when it does not."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    log_path = os.path.join(folder, "standin.log")
    with open(log_path, "w") as log:
        proc = subprocess.Popen([standin, "--dir", folder, "--address", address, *extra],
                                stdout=subprocess.PIPE, stderr=log, text=True)
    deadline = time.time() + READY_SECONDS
    while time.time() < deadline:
        line = proc.stdout.readline()
        if line.strip() == "ready":
            return proc
        if not line and proc.poll() is not None:
            break
    proc.kill()
    sys.exit(f"the stand-in did not start at {address}; see {log_path}")


def chaos_arguments(program):
    """The command line the chaos tools share: the stand-in, the client program the tool runs (named
    program), and a work folder."""
    ap = argparse.ArgumentParser()
    ap.add_argument("standin")
    ap.add_argument(program)
    ap.add_argument("work")
    return ap


def stop(proc):
    proc.terminate()
    try:
        proc.wait(timeout=STOP_SECONDS)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def admin(address, method, path, body=None):
    """Calls one of the stand-in's /admin endpoints; returns its JSON answer (None when empty)."""
    data = json.dumps(body).encode() if body is not None else None
    req = urllib.request.Request(f"http://{address}:{ADMIN_PORT}{path}", data=data, method=method,
                                 headers={"Content-Type": "application/json"})
    with urllib.request.urlopen(req, timeout=10) as r:
        return json.loads(r.read().decode() or "null")


def knobs(address, body):
    admin(address, "POST", "/admin/knobs", body)


def drive_command(drive, folder, speed, data=None):
    """The script driver's command line for a client on the stand-in started in folder."""
    return [drive, "--settings", os.path.join(folder, "settings.json"), "--data",
            data or os.path.join(folder, "data"), "--speed", str(speed)]


class Drive:
    """The client as a process, one command at a time. Its log is appended to by default, so that a
    client started again keeps the log of every start."""

    def __init__(self, cmd, log_path, cwd=None, log_mode="a", env=None):
        self.log = open(log_path, log_mode)
        self.proc = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.log, text=True,
                                     bufsize=1, cwd=cwd, env=env)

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
            self.proc.wait(timeout=DRIVE_EXIT_SECONDS)
        except (OSError, subprocess.TimeoutExpired):
            self.proc.kill()
            self.proc.wait()
        self.log.close()

    def kill(self):
        """Ends the client at once, as the system ending a phone game: no quit steps, nothing saved."""
        self.proc.kill()
        self.proc.wait()
        self.log.close()
