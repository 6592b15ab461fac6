#!/usr/bin/env bash
# The video session monitor inside the desktop app under a virtual display:
# the web view has no WebRTC, so the call frame offers the room in the
# browser, and its button hands the room's single-use join link, minted by
# the cloud for the signed-in participant, to the system's default browser
# (here a stub handler that records what it is given). The room is one of
# the cloud's own, on a Janus started for the run.
#   desktop_video_test.sh TAVREL PROBE TAVREL-CLOUD SCREENSHOT.png
set -euo pipefail
tavrel=$(realpath "$1") probe=$(realpath "$2") cloud_binary=$(realpath "$3") screenshot=$(realpath -m "$4")
root=$(cd "$(dirname "$0")/../.." && pwd)

if [ -z "${TAVREL_SMOKE_INNER:-}" ]; then
  exec env TAVREL_SMOKE_INNER=1 xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

workdir=$(mktemp -d)
log="$workdir/tavrel.log"
pid="" cloud="" janus=""
trap 'kill $pid $cloud $janus 2>/dev/null || true; rm -rf "$workdir"' EXIT

. "$root/scripts/toolchain.sh"
. "$root/scripts/local-paths.sh"
. "$root/app/smoke/desktop_cloud.sh"
janus_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$root/scripts/janus-config.sh" "$workdir/janus" "$janus_port"
janus -C "$workdir/janus/janus.jcfg" -F "$workdir/janus" -o >"$workdir/janus.log" 2>&1 &
janus=$!
for _ in $(seq 100); do curl -sf "http://127.0.0.1:$janus_port/janus/info" >/dev/null 2>&1 && break; sleep 0.1; done
start_cloud --video-provider janus --janus-url "http://127.0.0.1:$janus_port/janus" \
  --janus-api-secret-file "$workdir/janus/api-secret" --janus-admin-key-file "$workdir/janus/admin-key"

read -r owner_token owner_id < <(verified_account owner@example.test)
verified_account cara@example.test >/dev/null

# A running video session, as the create screen stores it, with its room.
session=SmokeVideo01
room=$(curl -sf "$origin/createVideoRoom" -H "Authorization: Bearer $owner_token" -H 'Content-Type: application/json' \
  -d '{"sessionName":"Video Smoke"}' | python3 -c 'import json,sys; print(json.load(sys.stdin)["room"]["url"])')
hash=$(cd "$root/ui" && node -e 'console.log(require("bcryptjs").hashSync(process.argv[1], 10))' pw4321)
now=$(date -u +%Y-%m-%dT%H:%M:%SZ)
record="$origin/v1/projects/tavrel-local/databases/(default)/documents/sessionJoins"
curl -sf "$record?documentId=$session" -H "Authorization: Bearer $owner_token" -H 'Content-Type: application/json' -d "{\"fields\":{
  \"name\":{\"stringValue\":\"Video Smoke\"},\"userId\":{\"stringValue\":\"$owner_id\"},\"status\":{\"stringValue\":\"waiting\"},
  \"password\":{\"stringValue\":\"$hash\"},\"candidateUserId\":{\"nullValue\":null},
  \"expectedCandidateEmails\":{\"arrayValue\":{\"values\":[{\"stringValue\":\"cara@example.test\"}]}},
  \"createdAt\":{\"timestampValue\":\"$now\"},\"updatedAt\":{\"timestampValue\":\"$now\"},\"processes\":{\"arrayValue\":{}},
  \"isActive\":{\"booleanValue\":false},\"refreshRate\":{\"integerValue\":\"1\"},\"candidateJoined\":{\"booleanValue\":false},
  \"sessionStarted\":{\"booleanValue\":false},\"sessionType\":{\"stringValue\":\"video\"},
  \"videoUrl\":{\"stringValue\":\"$room\"},\"roomId\":{\"stringValue\":\"${room##*/}\"}}}" >/dev/null
echo "accounts and a waiting video session are in the local cloud"

# The default browser of this run: a stub that writes down each address.
opened="$workdir/opened.txt"
mkdir -p "$workdir/xdg-data/applications" "$workdir/xdg-config"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' "$opened" >"$workdir/stub-browser"
chmod +x "$workdir/stub-browser"
cat >"$workdir/xdg-data/applications/stub-browser.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Stub Browser
Exec=$workdir/stub-browser %u
MimeType=x-scheme-handler/http;x-scheme-handler/https;
DESKTOP
printf '[Default Applications]\nx-scheme-handler/http=stub-browser.desktop\nx-scheme-handler/https=stub-browser.desktop\n' \
  >"$workdir/xdg-config/mimeapps.list"

(cd "$workdir" && XDG_DATA_HOME="$workdir/xdg-data" XDG_CONFIG_HOME="$workdir/xdg-config" XDG_DATA_DIRS=/usr/share \
  G_MESSAGES_DEBUG=tavrel exec "$tavrel") >"$log" 2>&1 &
pid=$!
"$probe" wait Tavrel 30 >/dev/null || { cat "$log"; echo "FAIL: no window titled Tavrel"; exit 1; }

wait_dark() {  # N pixels of slate-900 in the rectangle X Y W H
  for _ in $(seq 150); do
    [ "$("$probe" count-pixels Tavrel 0 40 0 45 15 65 "$@" 2>/dev/null | tail -1)" -gt "$N" ] 2>/dev/null && return 0
    sleep 0.2
  done
  "$probe" screenshot Tavrel "${screenshot%.png}-stuck.png"; cat "$log"; echo "FAIL: $what did not appear"; exit 1
}

N=8000 what="the landing screen's Sign In" wait_dark 201 334 398 36
"$probe" click Tavrel 400 352  # "Sign In"
N=8000 what="the sign-in form" wait_dark 201 390 398 36
"$probe" click Tavrel 400 236 && "$probe" type Tavrel cara@example.test
"$probe" click Tavrel 380 316 && "$probe" type Tavrel 'secret1\n'
N=6000 what="the dashboard" wait_dark 8 103 238 36
"$probe" click Tavrel 90 341  # "Join Video Session" in the side bar
N=6000 what="the video join screen" wait_dark 8 323 238 36
"$probe" screenshot Tavrel "${screenshot%.png}-join.png"
"$probe" click Tavrel 500 314 && "$probe" type Tavrel "$session"
"$probe" click Tavrel 500 394 && "$probe" type Tavrel 'pw4321\n'

# The monitor: in its expanded layout the call comes first, as the
# window's narrow layout puts the candidate's lists above it.
N=400 what="the video session monitor" wait_dark 120 18 90 28
"$probe" click Tavrel 42 108  # the layout toggle
# The monitor's call card: in the desktop window it offers the browser.
N=3000 what="the call card" wait_dark 40 300 300 40
sleep 1
"$probe" screenshot Tavrel "$screenshot"
"$probe" click Tavrel 400 518  # "Open in browser"
for _ in $(seq 50); do [ -s "$opened" ] && break; sleep 0.2; done
[ -s "$opened" ] || { cat "$log"; echo "FAIL: the default browser was not asked to open anything"; exit 1; }
link=$(cat "$opened")
[[ "$link" == "$room#join="* && "${link#"$room#join="}" =~ ^[A-Za-z0-9_-]{43}$ ]] ||
  { echo "FAIL: the browser was given $link, expected a join link of $room"; exit 1; }
echo "the call card handed a join link of $room to the default browser"
"$probe" close Tavrel
