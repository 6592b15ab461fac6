#!/usr/bin/env bash
# Starts the desktop app. Without a display it runs under a virtual one and
# keeps a screenshot of the window up to date instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
tavrel="$build/app/tavrel"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  cd "$root" && exec "$tavrel"
fi

if [ -z "${TAVREL_RUN_INNER:-}" ]; then
  echo "run: no display found, so tavrel runs under Xvfb (a virtual display)."
  exec env TAVREL_RUN_INNER=1 xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

shot="$build/tavrel-window.png"
probe="$build/app/smoke/x11_window_probe"
(cd "$root" && exec "$tavrel") &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' INT TERM
if "$probe" wait Tavrel 30 >/dev/null; then
  echo "run: the window's screenshot is written to $shot every 2 seconds; press Ctrl-C to quit."
  while kill -0 "$pid" 2>/dev/null; do
    "$probe" screenshot Tavrel "$shot.tmp" 2>/dev/null && mv "$shot.tmp" "$shot"
    sleep 2
  done
fi
wait "$pid"
