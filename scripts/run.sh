#!/usr/bin/env bash
# Installs and builds what running needs, starts the local tavrel-cloud on
# https://127.0.0.1 and then the desktop app; the cloud stops when the app
# ends. Without a display the app runs under a virtual one and keeps a
# screenshot of its window up to date. Janus, the media server of the video
# rooms, runs beside the cloud on loopback (its configuration and secrets
# in the data folder) and stops with it.
#   run.sh [BUILD]               all of it
#   run.sh --cloud-only [BUILD]  the local cloud alone, already built, until
#                                it is stopped
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cloud_only=0
if [ "${1:-}" = "--cloud-only" ]; then
  cloud_only=1
  shift
fi
mkdir -p "${1:-$root/build}"
build=$(cd "${1:-$root/build}" && pwd)
. "$root/scripts/toolchain.sh"
. "$root/scripts/local-paths.sh"
data=$cloud_data
cloud_binary="$build/server/tavrel-cloud"
cloud=""
janus_pid=""
janus_port=${TAVREL_JANUS_PORT:-8088}
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

. "$root/scripts/port-capability.sh"

# Says, before the first sudo, what will run as root and why.
explain_root_steps() {
  [ "$(id -u)" -ne 0 ] || return 0
  if [ -z "$("$root/scripts/setup.sh" --missing run)" ] && [ -f "$cloud_tls/ca.pem" ] &&
    cmp -s "$cloud_tls/ca.pem" /usr/local/share/ca-certificates/tavrel-local-ca.crt && has_port_capability "$cloud_binary"; then
    return 0
  fi
  cat <<EOF
run: sudo may ask for your password, for three things only: installing the
Debian packages that building and running need (apt-get); adding this
machine's own certificate authority to the system trust store, so the app
trusts the local cloud (it can vouch only for 127.0.0.1, ::1 and localhost,
for one year; \`make uninstall-local-ca\` removes it); and letting the built
tavrel-cloud listen on port 443, the only HTTPS port the app's content
security policy admits (setcap cap_net_bind_service on that one program,
renewed when a build replaces it). The cloud and the app run as you.
EOF
}

# Port 443 goes to our cloud of this data folder or to nothing: anything else
# answering there would receive the app's passwords and session data.
# Prints "ours" when our cloud already serves; stops the run otherwise.
check_port_443() {
  local listener pid="" candidate arg previous what health
  listener=$(ss -Hltnp 'sport = :443' 2>/dev/null || true)
  [ -n "$listener" ] || return 0
  # A cloud of another user shows no pid to ss, and a cloud of this user
  # just started may not either: its command line says what it serves.
  for candidate in $(pgrep -u "$(id -u)" -x tavrel-cloud || true); do
    local port="" folder=""
    previous=""
    while IFS= read -r -d '' arg; do
      [ "$previous" != --port ] || port=$arg
      [ "$previous" != --data-dir ] || folder=$arg
      previous=$arg
    done <"/proc/$candidate/cmdline"
    if [ "$port" = 443 ] && [ -n "$folder" ] && [ "$(realpath -m "$folder")" = "$(realpath -m "$data")" ]; then
      echo ours
      return 0
    fi
  done
  pid=$(grep -o 'pid=[0-9]*' <<<"$listener" | head -1 | cut -d= -f2 || true)
  what="a program of another user"
  [ -z "$pid" ] || what="$(cat "/proc/$pid/comm" 2>/dev/null) (pid $pid)"
  health=$(curl -sk --max-time 3 https://127.0.0.1/healthz 2>/dev/null || true)
  if [[ "$health" == *'"status":"ok"'* ]]; then
    health="it answers /healthz as tavrel-cloud does, so it is a tavrel-cloud of another user or data folder"
  else
    health="it does not answer /healthz, so it is not a tavrel-cloud"
  fi
  echo "run: port 443 is taken by $what; $health. The app would send its sign-ins there, so this run stops: end that program (or run as the user whose cloud it is) and try again." >&2
  exit 1
}

# Sets the cloud's video options; without Janus installed the rooms answer
# 503 with how to enable them.
video_options=()
start_janus() {
  local conf="$data/janus"
  video_options=(--video-provider janus --janus-url "http://127.0.0.1:$janus_port/janus")
  if ! command -v janus >/dev/null; then
    echo "run: Janus is not installed, so video rooms are off (scripts/setup.sh run installs it)"
    return 0
  fi
  # Another Janus on the port (Debian's own service, say) would take the
  # cloud's room requests without our secret: the rooms stay off instead.
  if [ -n "$(ss -Hltn "sport = :$janus_port")" ]; then
    echo "run: port $janus_port is taken by another program ($(janus_port_owner)), so video rooms are off; if it is Debian's janus.service, run: sudo systemctl disable --now janus"
    video_options=()
    return 0
  fi
  "$root/scripts/janus-config.sh" "$conf" "$janus_port"
  janus -C "$conf/janus.jcfg" -F "$conf" -o >>"$data/janus.log" 2>&1 &
  janus_pid=$!
  for _ in $(seq 50); do [ "$(janus_port_owner)" = "$janus_pid" ] && break; sleep 0.1; done
  if [ "$(janus_port_owner)" != "$janus_pid" ]; then
    echo "run: Janus did not start on 127.0.0.1:$janus_port, so video rooms are off (log: $data/janus.log)"
    kill "$janus_pid" 2>/dev/null || true
    janus_pid="" video_options=()
    return 0
  fi
  video_options+=(--janus-api-secret-file "$conf/api-secret" --janus-admin-key-file "$conf/admin-key")
  echo "run: Janus (video rooms) on 127.0.0.1:$janus_port (log: $data/janus.log)"
}

# The pid listening on the Janus port, when it is one of this user's.
janus_port_owner() { ss -Hltnp "sport = :$janus_port" 2>/dev/null | grep -o 'pid=[0-9]*' | head -1 | cut -d= -f2; }

stop_services() {
  for pid in $cloud $janus_pid; do kill "$pid" 2>/dev/null || true; done
  for pid in $cloud $janus_pid; do wait "$pid" 2>/dev/null || true; done
}

start_cloud() {
  local port_state
  port_state=$(check_port_443)
  if [ "$port_state" = ours ]; then
    echo "run: the tavrel-cloud of $data already serves https://127.0.0.1; using it."
  else
    "$root/scripts/local-certs.sh" "$cloud_tls"
    if [ "$(id -u)" -ne 0 ] && ! has_port_capability "$cloud_binary"; then
      echo "run: letting $cloud_binary listen on port 443 (setcap cap_net_bind_service)"
      as_root setcap cap_net_bind_service=+ep "$cloud_binary"
    fi
    umask 077
    mkdir -p "$data"
    start_janus
    trap stop_services EXIT
    "$cloud_binary" --port 443 --data-dir "$data" --room-page-dir "$build/room-dist" \
      --tls-cert "$cloud_tls/server.pem" --tls-key "$cloud_tls/server-key.pem" "${video_options[@]}" \
      2>>"$data/tavrel-cloud.log" &
    cloud=$!
    for _ in $(seq 100); do curl -sf https://127.0.0.1/healthz >/dev/null 2>&1 && break; sleep 0.1; done
    curl -sf https://127.0.0.1/healthz >/dev/null || { echo "run: tavrel-cloud did not start; see $data/tavrel-cloud.log"; exit 1; }
    echo "run: tavrel-cloud serves https://127.0.0.1 with its data in $data (log: $data/tavrel-cloud.log)"
  fi
  # The outbox shows password-reset links, so it opens only with the token
  # the cloud writes (readable by this user alone) into its data folder.
  if [ -r "$data/outbox-token" ]; then
    echo "run: e-mails go to the outbox: https://127.0.0.1/__/outbox?token=$(cat "$data/outbox-token")"
  fi
}

if [ "$cloud_only" = 1 ]; then
  explain_root_steps
  start_cloud
  [ -z "$cloud" ] || wait "$cloud"
  exit 0
fi

if [ -z "${TAVREL_RUN_INNER:-}" ]; then
  explain_root_steps
  TAVREL_SUDO_EXPLAINED=1 "$root/scripts/setup.sh" run
  # The programs alone: tests and benchmarks are built by `make test`.
  "$root/scripts/build.sh" "$build" tavrel tavrel-cloud tavrel_room_page x11_window_probe
  start_cloud
  # Ctrl-C is how a run ends: the app and the services stop, and the run
  # says so and succeeds.
  trap 'interrupted=1' INT
  interrupted=0
  status=0
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    (cd "$root" && "$build/app/tavrel") || status=$?
  else
    echo "run: no display found, so tavrel runs under Xvfb (a virtual display)."
    # A named authority file, so that no /tmp/xvfb-run.* folder outlives an
    # interrupted run.
    TAVREL_RUN_INNER=1 xvfb-run -a -f "$build/xvfb.auth" -s "-screen 0 1280x800x24" "$0" "$@" || status=$?
  fi
  if [ "$interrupted" = 1 ]; then
    echo "run: stopped."
    exit 0
  fi
  exit "$status"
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
