#!/usr/bin/env python3
"""Checks that every include in src/ points down the floors.

The floors and what each may use are read from src/CMakeLists.txt (the mj_floor lines), so the
check and the build cannot drift apart. A header-only include would otherwise slip past the
linker, which only catches an upward call into a .cpp file. The program folder src/app sits on
top of every floor. Prints each upward include and exits 1 if there is one.
"""
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parents[2]
src = root / "src"

floors = {}  # name -> (dir, [deps])
for m in re.finditer(r"^mj_floor\(([^\s()]+)\s+([^\s()]+)([^()]*)\)", (src / "CMakeLists.txt").read_text(), re.M):
    floors[m.group(1)] = (m.group(2), m.group(3).split())

def reach(name, seen=None):
    seen = set() if seen is None else seen
    if name in seen or name not in floors:
        return seen
    seen.add(name)
    for dep in floors[name][1]:
        reach(dep, seen)
    return seen


def floor_of(rel):
    best = None
    for name, (d, _) in floors.items():
        if rel.startswith(d + "/") and (best is None or len(d) > len(floors[best][0])):
            best = name
    return best


bad = []
for path in sorted(src.rglob("*")):
    if path.suffix not in (".h", ".cpp"):
        continue
    rel = path.relative_to(src).as_posix()
    if rel.startswith("app/"):
        continue
    own = floor_of(rel)
    if own is None:
        continue
    allowed = reach(own)
    for n, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
        if not m:
            continue
        target = m.group(1)
        if not (src / target).exists():
            target = (path.parent / m.group(1)).resolve().relative_to(src).as_posix() \
                if (path.parent / m.group(1)).exists() else None
        if target is None:
            continue
        other = floor_of(target)
        if other is None or other in allowed:
            continue
        bad.append(f"src/{rel}:{n}: {own} includes {target} of {other}, which it does not stand on")

for b in bad:
    print(b)
sys.exit(1 if bad else 0)
