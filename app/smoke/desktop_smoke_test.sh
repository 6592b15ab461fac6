#!/usr/bin/env bash
# The desktop app for real under a virtual display: its window appears with
# the right title and size, the built-in interface loads and shows its
# landing screen, and closing the window ends the process with status 0.
# Keeps a screenshot.
#   desktop_smoke_test.sh TAVREL PROBE SCREENSHOT.png
set -euo pipefail
tavrel=$(realpath "$1") probe=$(realpath "$2") screenshot=$(realpath -m "$3")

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
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$workdir"' EXIT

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
"$probe" screenshot Tavrel "$screenshot"
echo "screenshot: $screenshot"
[ "$logo" -gt 1500 ] || { cat "$log"; echo "FAIL: the landing screen did not appear ($logo logo pixels)"; exit 1; }
echo "the landing screen shows ($logo logo pixels)"

"$probe" close Tavrel
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then echo "FAIL: tavrel still runs after its window closed"; exit 1; fi
set +e
wait "$pid"
status=$?
set -e
[ "$status" -eq 0 ] || { cat "$log"; echo "FAIL: tavrel exited with status $status"; exit 1; }
echo "closing the window ended tavrel with status 0"
