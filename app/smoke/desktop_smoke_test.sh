#!/usr/bin/env bash
# The desktop app for real under a virtual display: its window appears with
# the right title and size, the page reaches the native host, and closing
# the window ends the process with status 0. Keeps a screenshot.
#   desktop_smoke_test.sh TAVREL PROBE SCREENSHOT.png
set -euo pipefail
tavrel=$1 probe=$2 screenshot=$3

if [ -z "${TAVREL_SMOKE_INNER:-}" ]; then
  exec env TAVREL_SMOKE_INNER=1 xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

workdir=$(mktemp -d)
log="$workdir/tavrel.log"
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$workdir"' EXIT

# G_MESSAGES_DEBUG makes the host log the command traffic it answers.
(cd "$workdir" && G_MESSAGES_DEBUG=tavrel exec "$tavrel") >"$log" 2>&1 &
pid=$!

size=$("$probe" wait Tavrel 30) || { cat "$log"; echo "FAIL: no window titled Tavrel"; exit 1; }
[ "$size" = "800x600" ] || { echo "FAIL: window is $size, expected 800x600"; exit 1; }
echo "window \"Tavrel\" is $size"

for _ in $(seq 300); do
  grep -q 'command list_processes answered: {"ok":true,"value":\[{"pid":' "$log" && break
  sleep 0.1
done
grep -q 'command list_processes answered: {"ok":true' "$log" || { cat "$log"; echo "FAIL: the page never listed processes"; exit 1; }
echo "the page called list_processes and got the list"

sleep 1  # let the page draw the answer
"$probe" screenshot Tavrel "$screenshot"
echo "screenshot: $screenshot"

"$probe" close Tavrel
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then echo "FAIL: tavrel still runs after its window closed"; exit 1; fi
set +e
wait "$pid"
status=$?
set -e
[ "$status" -eq 0 ] || { cat "$log"; echo "FAIL: tavrel exited with status $status"; exit 1; }
echo "closing the window ended tavrel with status 0"
