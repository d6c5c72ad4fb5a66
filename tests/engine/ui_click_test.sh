#!/bin/bash
# A real click through the window system: the widget demo opens a window under a virtual X server,
# prints where its OK button is, and exits 0 only when a click delivered by xdotool reached it.
set -u
demo="$1"
if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
    echo "skipped: xvfb-run or xdotool is missing (packages xvfb, xdotool)"
    exit 77
fi
inner=$(mktemp)
out=$(mktemp -d)
trap 'rm -rf "$inner" "$out"' EXIT
cat >"$inner" <<'INNER'
set -u
demo="$1"; out="$2"
"$demo" --wait-click 20 --frames 10 --out "$out/click.png" >"$out/log" 2>&1 &
pid=$!
for _ in $(seq 100); do grep -q '^button ' "$out/log" && break; sleep 0.1; done
read -r _ x y < <(grep '^button ' "$out/log")
win=$(xdotool search --sync --name 'ui demo' | head -1)
xdotool mousemove --window "$win" "$x" "$y" sleep 0.2 click 1
wait "$pid"
rc=$?
cat "$out/log"
exit $rc
INNER
xvfb-run -a -s '-screen 0 1280x720x24' bash "$inner" "$demo" "$out"
