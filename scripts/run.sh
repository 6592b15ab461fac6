#!/usr/bin/env bash
# Starts the local tavrel-cloud on https://127.0.0.1 and then the desktop
# app; the cloud stops when the app ends. Without a display the app runs
# under a virtual one and keeps a screenshot of its window up to date.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
. "$root/scripts/local-paths.sh"
data=$cloud_data

if [ -z "${TAVREL_RUN_INNER:-}" ]; then
  "$root/scripts/local-certs.sh" "$cloud_tls"
  if curl -sf https://127.0.0.1/healthz >/dev/null 2>&1; then
    echo "run: a tavrel-cloud already answers on https://127.0.0.1; using it."
  else
    "$build/server/tavrel-cloud" --port 443 --data-dir "$data" \
      --tls-cert "$cloud_tls/server.pem" --tls-key "$cloud_tls/server-key.pem" 2>>"$data/tavrel-cloud.log" &
    cloud=$!
    trap 'kill "$cloud" 2>/dev/null || true; wait "$cloud" 2>/dev/null || true' EXIT
    for _ in $(seq 100); do curl -sf https://127.0.0.1/healthz >/dev/null 2>&1 && break; sleep 0.1; done
    curl -sf https://127.0.0.1/healthz >/dev/null || { echo "run: tavrel-cloud did not start; see $data/tavrel-cloud.log"; exit 1; }
    echo "run: tavrel-cloud serves https://127.0.0.1 with its data in $data (log: $data/tavrel-cloud.log)"
  fi
  # The outbox shows password-reset links, so it opens only with the token
  # the cloud writes (readable by this user alone) into its data folder.
  if [ -r "$data/outbox-token" ]; then
    echo "run: e-mails go to the outbox: https://127.0.0.1/__/outbox?token=$(cat "$data/outbox-token")"
  fi
fi

if [ -z "${TAVREL_RUN_INNER:-}" ]; then
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    (cd "$root" && "$build/app/tavrel")
    exit $?
  fi
  echo "run: no display found, so tavrel runs under Xvfb (a virtual display)."
  TAVREL_RUN_INNER=1 xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
  exit $?
fi

shot="$build/tavrel-window.png"
probe="$build/app/smoke/x11_window_probe"
(cd "$root" && exec "$build/app/tavrel") &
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
