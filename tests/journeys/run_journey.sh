#!/usr/bin/env bash
# Runs one journey: a stand-in on its own loopback address and a fresh folder, and the client
# under the script driver fed the journey's script one command at a time. Fails on the first
# command that fails, and prints every command with its reply.
#
# Usage: run_journey.sh STANDIN DRIVE SCRIPT ADDRESS WORKDIR
#
# Script lines are driver commands, with these additions:
#   # text            a comment
#   # expect WHAT      the same as "until WHAT 10": WHAT must be on screen within 10 s
#   # knobs JSON       sets the stand-in's knobs (see the stand-in's admin knobs) before going on
#   # admin PATH JSON  posts JSON to the stand-in's admin PATH (e.g. items, coins)
#   # account EXPR     EXPR, in Python, holds for the stand-in's record of the local account `a`
#                      (its admin view), e.g. # account a["nick"] == "x"
#   # same WHAT EXPR   the number WHAT shows on screen (digits only) comes to equal EXPR of `a`
#                      within 5 s
#   # width PATH LO HI the visible node whose path ends in PATH is LO to HI pixels wide
#   # restart          the client quits and starts again on the same data folder
#   # kill             the client is killed at once (no chance to save anything) and started
#                      again on the same data folder
#   # platform N       the client restarts acting as platform N (8 iPhone, 11 Android)
#   # absent WHAT      no visible node has that name or text, nor a path containing it
#   # user NAME        later "# account" and "# same" lines look at the account NAME instead
#   # secrets [WORD...]  once the journey has passed, the client's whole log (every start) must hold
#                      none of these words, nor the stand-in account's password, nor the salted
#                      hash of any of them, nor the deployment's keys, nor any 32-digit hex text
#                      (the form of every hash and check value the client makes)
#   # channel KEY VALUE  the phone host gives VALUE for its channel setting KEY; read before the
#                      client first starts, wherever the line stands
#   $password          in a command, the stand-in's local account's password
set -uo pipefail
standin=$1 drive=$2 script=$(realpath "$3") address=$4 work=$5
[ -r "$script" ] || { echo "no journey script $3"; exit 1; }
rm -rf "$work"
mkdir -p "$work"
dir="$work/house"

"$standin" --dir "$dir" --address "$address" >"$work/standin.log" 2>&1 &
standin_pid=$!
drive_pid=
cleanup() {
  [ -n "$drive_pid" ] && kill "$drive_pid" 2>/dev/null
  kill "$standin_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
for _ in $(seq 100); do
  grep -q '^ready' "$work/standin.log" 2>/dev/null && break
  kill -0 "$standin_pid" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q '^ready' "$work/standin.log"; then
  echo "the stand-in did not start:"
  cat "$work/standin.log"
  exit 1
fi
password=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["password"])' "$dir/account.json")
admin="http://$address:4080/admin"

# The script's channel settings go into the host's before the client reads them.
channel=$(sed -n 's/^[[:space:]]*# channel //p' "$script")
if [ -n "$channel" ]; then
  CHANNEL="$channel" python3 - "$dir/settings.json" <<'PY' || { echo "the channel settings could not be set"; exit 1; }
import json, os, sys
path = sys.argv[1]
settings = json.load(open(path))
entries = settings["host"]["channel"]
for line in os.environ["CHANNEL"].splitlines():
    key, _, value = line.strip().partition(" ")
    for e in entries:
        if e["key"] == key:
            e["value"] = value
            break
    else:
        entries.append({"key": key, "value": value})
    print("> channel %s %s" % (key, value))
json.dump(settings, open(path, "w"), ensure_ascii=False, indent=2)
PY
fi

# Shots the script takes land in the journey's own folder.
cd "$work" || exit 1
start_client() {
  coproc DRIVE { "$drive" --settings "$dir/settings.json" --data "$dir/data" --speed 4 2>>"$work/client.log"; }
  drive_pid=$DRIVE_PID
}
start_client
user=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["user"])' "$dir/account.json")

# Evaluates $1 against the stand-in's record of the local account; prints the value.
account_value() {
  curl -sf "$admin/account?user=$user" | python3 -c 'import json,sys; a=json.load(sys.stdin); print(eval(sys.argv[1]))' "$1"
}

# Sends one command to the client and reads its reply into $reply; fails the journey on error.
send() {
  echo "> ${1//$password/<password>}"
  [ -n "${DRIVE[1]:-}" ] || fail "$n" "the client has gone"
  printf '%s\n' "$1" >&"${DRIVE[1]}" || fail "$n" "the client has gone"
  IFS= read -r -t 120 reply <&"${DRIVE[0]}" || fail "$n" "no reply from the client"
  echo "  ${reply:0:300}"
  case "$reply" in
    *'"ok":true'*) ;;
    *) fail "$n" "$reply" ;;
  esac
}

fail() {
  echo "FAILED at line $1: $2"
  echo "--- last lines of the client's log ($work/client.log):"
  grep -v '^ALSA' "$work/client.log" | tail -n 25
  exit 1
}

n=0
while IFS= read -r line || [ -n "$line" ]; do
  n=$((n + 1))
  trimmed="${line#"${line%%[![:space:]]*}"}"
  [ -z "$trimmed" ] && continue
  case "$trimmed" in
    "# expect "*) command="until ${trimmed#\# expect } 10" ;;
    "# knobs "*)
      knobs="${trimmed#\# knobs }"
      echo "> knobs $knobs"
      curl -sf -X POST -H 'Content-Type: application/json' --data "$knobs" "$admin/knobs" >/dev/null ||
        fail "$n" "the stand-in refused the knobs $knobs"
      continue ;;
    "# admin "*)
      read -r path body <<<"${trimmed#\# admin }"
      body="${body//\$user/$user}"
      echo "> admin $path $body"
      curl -sf -X POST -H 'Content-Type: application/json' --data "$body" "$admin/$path" >/dev/null ||
        fail "$n" "the stand-in refused $path $body"
      continue ;;
    "# account "*)
      expr="${trimmed#\# account }"
      echo "> account $expr"
      [ "$(account_value "$expr")" = True ] ||
        fail "$n" "the stand-in's account: not $expr; it holds $(curl -sf "$admin/account?user=$user")"
      continue ;;
    "# same "*)
      rest="${trimmed#\# same }"
      what="${rest%% *}" expr="${rest#* }"
      # A balance may follow its answer by a moment: up to 5 s of game time for the two to agree.
      for _ in $(seq 10); do
        send "until $what 10"
        shown=$(printf '%s' "$reply" | python3 -c 'import json,sys; print("".join(c for c in json.load(sys.stdin)["node"].get("text","") if c.isdigit()))')
        held=$(account_value "$expr")
        [ -n "$shown" ] && [ "$shown" = "$held" ] && break
        send "wait 0.5"
      done
      echo "  on screen $shown, the stand-in holds $held"
      [ -n "$shown" ] && [ "$shown" = "$held" ] || fail "$n" "$what shows $shown, the stand-in holds $held ($expr)"
      continue ;;
    "# width "*)
      read -r path lo hi <<<"${trimmed#\# width }"
      send "tree"
      width=$(printf '%s' "$reply" | python3 -c '
import json, sys
for node in json.load(sys.stdin)["nodes"]:
    if node["path"].endswith(sys.argv[1]): print(node["rect"][2]); break' "$path")
      echo "  $path is ${width:-not} shown ${width:+px wide}"
      [ -n "$width" ] && [ "$width" -ge "$lo" ] && [ "$width" -le "$hi" ] ||
        fail "$n" "$path is ${width:-not shown} wide, not $lo to $hi"
      continue ;;
    "# channel "*) continue ;;
    "# secrets" | "# secrets "*)
      check_secrets=1
      secrets="${trimmed#\# secrets}"
      continue ;;
    "# user "*)
      user="${trimmed#\# user }"
      echo "> user $user"
      continue ;;
    "# restart")
      echo "> restart"
      # The end of its input makes the driver quit, as a player closing the game.
      eval "exec ${DRIVE[1]}>&-"
      wait "$drive_pid" 2>/dev/null
      start_client
      continue ;;
    "# kill")
      echo "> kill"
      # As the system ending a phone game: no quit steps, nothing saved on the way out.
      kill -KILL "$drive_pid" 2>/dev/null
      wait "$drive_pid" 2>/dev/null
      start_client
      continue ;;
    "# platform "*)
      platform="${trimmed#\# platform }"
      echo "> platform $platform"
      eval "exec ${DRIVE[1]}>&-"
      wait "$drive_pid" 2>/dev/null
      python3 -c 'import json,sys; p=sys.argv[1]; s=json.load(open(p)); s["platform"]=int(sys.argv[2]); json.dump(s, open(p,"w"), indent=2)' \
        "$dir/settings.json" "$platform" || fail "$n" "the settings could not be changed"
      start_client
      continue ;;
    "# absent "*)
      what="${trimmed#\# absent }"
      send "tree"
      found=$(printf '%s' "$reply" | python3 -c '
import json, sys
w = sys.argv[1]
for node in json.load(sys.stdin)["nodes"]:
    name = node["path"].rsplit("/", 1)[-1]
    if name == w or w in node["path"] or node.get("text") == w: print(node["path"]); break' "$what")
      echo "  ${found:-$what is not shown}"
      [ -z "$found" ] || fail "$n" "$what is shown: $found"
      continue ;;
    "#"*) continue ;;
    *) command="$trimmed" ;;
  esac
  send "${command//\$password/$password}"
done <"$script"
if [ -n "${check_secrets:-}" ]; then
  echo "> secrets"
  eval "exec ${DRIVE[1]}>&-"
  wait "$drive_pid" 2>/dev/null
  drive_pid=
  python3 - "$work/client.log" "$dir/settings.json" "$password" $secrets <<'PY' || fail "$n" "the client's log holds a secret"
import hashlib, json, re, sys
log = open(sys.argv[1], encoding="utf-8", errors="replace").read()
settings = json.load(open(sys.argv[2]))
words = sys.argv[3:]
secrets = {w: w for w in words}
for w in words:
    secrets["the salted hash of " + w] = hashlib.md5((w + settings["salt"]).encode()).hexdigest()
for key in ("salt", "money_key", "payment_key"):
    secrets["the " + key] = settings[key]
found = [name for name, value in secrets.items() if value and value.lower() in log.lower()]
found += ["a hex hash: " + m for m in re.findall(r"(?<![0-9A-Fa-f])[0-9A-Fa-f]{32}(?![0-9A-Fa-f])", log)]
for f in found:
    print("  the log holds " + f.replace(sys.argv[3], "<password>"))
print("  %d lines, %d secrets looked for, %d found" % (log.count("\n"), len(secrets), len(found)))
sys.exit(1 if found else 0)
PY
fi
echo "journey passed: $(basename "$script")"
