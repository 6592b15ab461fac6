#!/usr/bin/env bash
# The desktop app for real under a virtual display: its window appears with
# the right title and size, the built-in interface loads and shows its
# landing screen; a candidate signs in against a local tavrel-cloud and
# joins an interviewer's session from the join screen, which runs the
# native join; closing the window ends the process with status 0. Keeps
# screenshots.
#   desktop_smoke_test.sh TAVREL PROBE TAVREL-CLOUD SCREENSHOT.png
set -euo pipefail
tavrel=$(realpath "$1") probe=$(realpath "$2") cloud_binary=$(realpath "$3") screenshot=$(realpath -m "$4")
root=$(cd "$(dirname "$0")/../.." && pwd)

if [ -z "${TAVREL_SMOKE_INNER:-}" ]; then
  exec env TAVREL_SMOKE_INNER=1 xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

# Without a display the application cannot run: status 101 and the reason.
set +e
fatal=$(cd /tmp && env -u DISPLAY -u WAYLAND_DISPLAY "$tavrel" 2>&1)
status=$?
set -e
[ "$status" -eq 101 ] || { echo "FAIL: without a display tavrel ended with $status, expected 101"; exit 1; }
case "$fatal" in *"the application could not run"*) ;; *) echo "FAIL: unexpected message: $fatal"; exit 1;; esac
echo "without a display: status 101, \"$fatal\""

workdir=$(mktemp -d)
log="$workdir/tavrel.log"
pid="" cloud=""
trap 'kill $pid $cloud 2>/dev/null || true; rm -rf "$workdir"' EXIT

. "$root/scripts/toolchain.sh"
. "$root/scripts/local-paths.sh"
. "$root/app/smoke/desktop_cloud.sh"
start_cloud
read -r owner_token owner_id < <(verified_account owner@example.test)
read -r _ candidate_id < <(verified_account cara@example.test)

# The interviewer's session, as the create screen stores it.
session=SmokeSess001
hash=$(cd "$root/ui" && node -e 'console.log(require("bcryptjs").hashSync(process.argv[1], 10))' pw4321)
now=$(date -u +%Y-%m-%dT%H:%M:%SZ)
record="$origin/v1/projects/tavrel-local/databases/(default)/documents/sessionJoins"
curl -sf "$record?documentId=$session" -H "Authorization: Bearer $owner_token" -H 'Content-Type: application/json' -d "{\"fields\":{
  \"name\":{\"stringValue\":\"Smoke\"},\"userId\":{\"stringValue\":\"$owner_id\"},\"status\":{\"stringValue\":\"waiting\"},
  \"password\":{\"stringValue\":\"$hash\"},\"expectedCandidateEmail\":{\"stringValue\":\"cara@example.test\"},
  \"candidateUserId\":{\"nullValue\":null},\"createdAt\":{\"timestampValue\":\"$now\"},
  \"updatedAt\":{\"timestampValue\":\"$now\"},\"processes\":{\"arrayValue\":{}},\"isActive\":{\"booleanValue\":false},
  \"refreshRate\":{\"integerValue\":\"1\"},\"candidateJoined\":{\"booleanValue\":false},
  \"sessionStarted\":{\"booleanValue\":false}}}" >/dev/null
echo "accounts and a waiting session are in the local cloud"

# G_MESSAGES_DEBUG makes the host log page loads and the commands it answers.
(cd "$workdir" && G_MESSAGES_DEBUG=tavrel exec "$tavrel") >"$log" 2>&1 &
pid=$!

size=$("$probe" wait Tavrel 30) || { cat "$log"; echo "FAIL: no window titled Tavrel"; exit 1; }
[ "$size" = "800x600" ] || { echo "FAIL: window is $size, expected 800x600"; exit 1; }
echo "window \"Tavrel\" is $size"

for _ in $(seq 300); do
  grep -q 'page loaded: tavrel://localhost/index.html' "$log" && break
  sleep 0.1
done
grep -q 'page loaded: tavrel://localhost/index.html' "$log" || { cat "$log"; echo "FAIL: the built-in page never loaded"; exit 1; }
echo "the built-in interface loaded"

# The loading screen gives way to the landing screen, the one screen that
# shows the indigo logo; count its pixels rather than trusting a timer.
for _ in $(seq 150); do
  logo=$("$probe" count-pixels Tavrel 20 110 20 100 170 255)
  [ "$logo" -gt 1500 ] && break
  sleep 0.2
done
"$probe" screenshot Tavrel "${screenshot%.png}-landing.png"
[ "$logo" -gt 1500 ] || { cat "$log"; echo "FAIL: the landing screen did not appear ($logo logo pixels)"; exit 1; }
echo "the landing screen shows ($logo logo pixels)"

# Waits until the rectangle X Y W H of the window holds more than N pixels
# of the slate-900 used by primary buttons and the side bar.
wait_dark() {
  for _ in $(seq 100); do
    [ "$("$probe" count-pixels Tavrel 0 40 0 45 15 65 "$@" 2>/dev/null | tail -1)" -gt "$N" ] 2>/dev/null && return 0
    sleep 0.2
  done
  "$probe" screenshot Tavrel "${screenshot%.png}-stuck.png"; cat "$log"; echo "FAIL: $what did not appear"; exit 1
}

"$probe" click Tavrel 400 352  # "Sign In"
N=8000 what="the sign-in form" wait_dark 201 390 398 36
"$probe" click Tavrel 400 236 && "$probe" type Tavrel cara@example.test
"$probe" click Tavrel 380 316 && "$probe" type Tavrel 'secret1\n'
N=6000 what="the dashboard" wait_dark 8 103 238 36  # its side bar, "Dashboard" selected
echo "signed in as the candidate: the dashboard shows"

"$probe" click Tavrel 90 253  # "Join Session" in the side bar
N=6000 what="the join screen" wait_dark 8 235 238 36
echo "the join screen shows inside tavrel"
"$probe" click Tavrel 500 314 && "$probe" type Tavrel "$session"
"$probe" click Tavrel 500 394 && "$probe" type Tavrel 'pw4321\n'  # Return joins

# The join reaches the native side, whose write lands in the record; then
# the candidate's monitor runs and adds its entry with this machine's list.
joined='command join_session_and_start_monitoring answered: {"ok":true'
for _ in $(seq 150); do grep -qF "$joined" "$log" && break; sleep 0.2; done
grep -qF "$joined" "$log" || { "$probe" screenshot Tavrel "$screenshot"; cat "$log"; echo "FAIL: joining did not run the native join"; exit 1; }
check='
import json, sys
fields = json.load(sys.stdin)["fields"]
assert fields["candidateJoined"]["booleanValue"] is True
assert fields["candidateUserId"]["stringValue"] == sys.argv[1]
assert fields["candidateProcesses"]["arrayValue"]["values"]
entry = fields["candidates"]["arrayValue"]["values"][0]["mapValue"]["fields"]
assert entry["userId"]["stringValue"] == sys.argv[1]
assert entry["processes"]["arrayValue"]["values"]'
for _ in $(seq 100); do
  fields=$(curl -sf "$record/$session" -H "Authorization: Bearer $owner_token")
  python3 -c "$check" "$candidate_id" <<<"$fields" 2>/dev/null && break
  sleep 0.2
done
"$probe" screenshot Tavrel "$screenshot"
python3 -c "$check" "$candidate_id" <<<"$fields" || { cat "$log"; echo "FAIL: the record does not show the join and the monitor's upload"; exit 1; }
echo "joined: the native join answered, and the candidate's monitor uploads this machine's processes"

"$probe" close Tavrel
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then echo "FAIL: tavrel still runs after its window closed"; exit 1; fi
set +e
wait "$pid"
status=$?
set -e
[ "$status" -eq 0 ] || { cat "$log"; echo "FAIL: tavrel exited with status $status"; exit 1; }
echo "closing the window ended tavrel with status 0"
