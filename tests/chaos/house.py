"""A stand-in of its own for one chaos run: its own folder and loopback address."""

import json
import shutil
import subprocess
import sys
import time
import urllib.request

READY_SECONDS = 10


def start(standin, folder, address, extra=()):
    """Starts the stand-in in a fresh folder; returns its process once it is ready."""
    shutil.rmtree(folder, ignore_errors=True)
    proc = subprocess.Popen([standin, "--dir", folder, "--address", address, *extra],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    deadline = time.time() + READY_SECONDS
    while time.time() < deadline:
        line = proc.stdout.readline()
        if line.strip() == "ready":
            return proc
        if not line and proc.poll() is not None:
            break
    proc.kill()
    sys.exit("the stand-in did not start at " + address)


def stop(proc):
    proc.terminate()
    try:
        proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def knobs(address, body):
    req = urllib.request.Request("http://%s:4080/admin/knobs" % address, data=json.dumps(body).encode(),
                                 method="POST", headers={"Content-Type": "application/json"})
    with urllib.request.urlopen(req, timeout=10) as r:
        r.read()
