#!/usr/bin/env bash
# The local cloud as `make run` starts it, for an ordinary user the test
# creates: with the capability on the program and no sudo it serves
# https://127.0.0.1 on port 443; a second run uses it; anything else on 443
# stops the run. Inside private mount and network namespaces, so the port,
# the trust store and whatever else this machine runs on 443 stay apart.
# Needs root (for the user and the namespaces); exits 77 (skipped) without.
#   run-as-user-test.sh BUILD
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:?usage: run-as-user-test.sh BUILD}")
if [ -z "${TAVREL_IN_NAMESPACE:-}" ]; then
  [ "$(id -u)" -eq 0 ] || { echo "run-as-user-test: skipped, needs root"; exit 77; }
  unshare --mount --net --propagation private true 2>/dev/null ||
    { echo "run-as-user-test: skipped, no mount and network namespaces"; exit 77; }
  exec unshare --mount --net --propagation private env TAVREL_IN_NAMESPACE=1 "$0" "$@"
fi
ip link set lo up

user=tavrel-run-test
# Not under /tmp: a nosuid /tmp (a tmpfs on many systems) ignores the file
# capability the test gives the program.
work=$(mktemp -d /var/tmp/tavrel-run-test.XXXXXX)
chmod 755 "$work"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  userdel "$user" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "run-as-user-test: FAILED: $*"
  cat "$work"/*.log "$work/home/.local/share/tavrel-cloud/tavrel-cloud.log" 2>/dev/null || true
  exit 1
}
for store in /etc/ssl/certs /usr/local/share/ca-certificates /etc/sudoers.d; do
  mkdir -p "$work/copy$store"
  cp -a "$store/." "$work/copy$store/"
  mount --bind "$work/copy$store" "$store"
done

userdel "$user" 2>/dev/null || true
useradd --home-dir "$work/home" --shell /bin/bash "$user"
mkdir -p "$work/home"
chown "$user:" "$work/home"
# What the user can read: this tree's scripts and the built server.
mkdir -p "$work/tree/build/server"
cp -r "$root/scripts" "$work/tree/"
cp "$build/server/tavrel-cloud" "$work/tree/build/server/"
chmod -R a+rX "$work/tree"
# A command, not a function, so that $! of a background run is the run itself.
# The PATH an ordinary user's login gives on Debian: no /usr/sbin.
as_user=(setpriv --reuid="$user" --regid="$user" --init-groups env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$work/home")
data="$work/home/.local/share/tavrel-cloud"

# What sudo would have done: the authority (vouching for this machine only)
# into the trust store, the capability onto the program.
TAVREL_CLOUD_DATA="$data" "$root/scripts/local-certs.sh" "$data/tls" >/dev/null
chown -R "$user:" "$work/home"
setcap cap_net_bind_service=+ep "$work/tree/build/server/tavrel-cloud"

"${as_user[@]}" "$work/tree/scripts/run.sh" --cloud-only "$work/tree/build" >"$work/run.log" 2>&1 &
pids+=($!)
# Janus starts first and may take a while on a busy machine.
for _ in $(seq 300); do curl -sf https://127.0.0.1/healthz >/dev/null 2>&1 && break; sleep 0.1; done
[ "$(curl -sf https://127.0.0.1/healthz)" = '{"status":"ok"}' ] || fail "the cloud does not answer /healthz on 443"
listener=$(ss -Hltnp 'sport = :443' | grep -o 'pid=[0-9]*' | head -1 | cut -d= -f2)
[ "$(ps -o user= -p "$listener")" = "$user" ] || fail "the cloud on 443 does not run as $user"
[ "$(stat -c '%U %a' "$data")" = "$user 700" ] || fail "the data folder is $(stat -c '%U %a' "$data")"
# Once it listens, the cloud keeps no capability and is its owner's to inspect.
grep -q '^CapEff:[[:space:]]*0*$' "/proc/$listener/status" || fail "the listening cloud kept capabilities: $(grep ^Cap "/proc/$listener/status")"
"${as_user[@]}" ls "/proc/$listener/fd" >/dev/null 2>&1 || fail "its owner cannot read /proc/$listener/fd"

"${as_user[@]}" "$work/tree/scripts/run.sh" --cloud-only "$work/tree/build" >"$work/second.log" 2>&1 ||
  fail "a second run did not use the running cloud"
grep -q "already serves" "$work/second.log" || fail "a second run did not say it uses the running cloud"
kill "${pids[0]}"
wait "${pids[0]}" 2>/dev/null || true
for _ in $(seq 50); do [ -z "$(ss -Hltn 'sport = :443')" ] && break; sleep 0.1; done
[ -z "$(ss -Hltn 'sport = :443')" ] || fail "the cloud outlived its run"

# Anything else on 443 stops the run, which says what it found.
tls="$data/tls"
while IFS='|' read -r name expected command; do
  bash -c "exec $command" >/dev/null 2>&1 &
  other=$!
  pids+=("$other")
  for _ in $(seq 100); do [ -n "$(ss -Hltn 'sport = :443')" ] && break; sleep 0.1; done
  if "${as_user[@]}" "$work/tree/scripts/run.sh" --cloud-only "$work/tree/build" >"$work/$name.log" 2>&1; then
    fail "the run went on with $name on port 443"
  fi
  grep -q "$expected" "$work/$name.log" || fail "with $name on 443 the run did not say \"$expected\": $(cat "$work/$name.log")"
  kill "$other"
  wait "$other" 2>/dev/null || true
  for _ in $(seq 50); do [ -z "$(ss -Hltn 'sport = :443')" ] && break; sleep 0.1; done
done <<CASES
another server|not a tavrel-cloud|openssl s_server -quiet -accept 443 -www -cert $tls/server.pem -key $tls/server-key.pem
another cloud|a tavrel-cloud of another user or data folder|$build/server/tavrel-cloud --port 443 --data-dir $work/other-data --tls-cert $tls/server.pem --tls-key $tls/server-key.pem
CASES
# A build replaces the program, which loses the capability: with sudo allowed
# for setcap alone, the next run says why it needs sudo, then sets it again.
if command -v sudo >/dev/null; then
  echo "$user ALL=(root) NOPASSWD: /usr/sbin/setcap" >/etc/sudoers.d/tavrel-run-test
  chmod 440 /etc/sudoers.d/tavrel-run-test
  program="$work/tree/build/server/tavrel-cloud"
  cp "$program" "$program.new" && mv "$program.new" "$program"
  "${as_user[@]}" "$work/tree/scripts/run.sh" --cloud-only "$work/tree/build" >"$work/rebuilt.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 300); do curl -sf https://127.0.0.1/healthz >/dev/null 2>&1 && break; sleep 0.1; done
  [ "$(curl -sf https://127.0.0.1/healthz)" = '{"status":"ok"}' ] || fail "the rebuilt cloud does not answer on 443"
  getcap "$program" | grep -q cap_net_bind_service || fail "the rebuilt program has no capability"
  said=$(grep -n -m1 "sudo may ask" "$work/rebuilt.log" | cut -d: -f1)
  asked=$(grep -n -m1 "setcap cap_net_bind_service)" "$work/rebuilt.log" | cut -d: -f1)
  [ -n "$said" ] && [ -n "$asked" ] && [ "$said" -lt "$asked" ] || fail "the run did not say why before sudo"
else
  echo "run-as-user-test: sudo is not installed, so the renewal of the capability is not checked"
fi
echo "run-as-user-test: 1 passed, 0 failed"
