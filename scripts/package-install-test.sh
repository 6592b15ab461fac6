#!/usr/bin/env bash
# Installs the tavrel-cloud package into a throwaway Debian machine (a
# debootstrap tree booted with systemd-nspawn, on a network of its own) and
# follows the README's team section there: the folders with their owners and
# modes, the service answering, Debian's own Janus disabled and the package's
# Janus unit enabled, a video room whose page /rooms/NAME the installed room
# page serves, an e-mail link that leads back to the server, a backup and a
# restore with the README's commands, and removal keeping the data. The
# prepared tree (Debian with systemd, sudo, curl and janus) is kept in
# BUILD/package-root and reused; nothing is installed on this machine.
#   package-install-test.sh BUILD
set -euo pipefail
build=$(realpath "${1:?usage: package-install-test.sh BUILD}")
[ "$(id -u)" -eq 0 ] || { echo "package-install-test: skipped, it needs root (debootstrap, systemd-nspawn)"; exit 77; }
for tool in cpack debootstrap systemd-nspawn nsenter; do
  command -v "$tool" >/dev/null || { echo "package-install-test: skipped, $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
nspawn="" leader=""
fail() {
  echo "package-install-test: FAILED: $*"
  [ -z "$leader" ] || inside 'journalctl -b --no-pager -n 40 -u tavrel-cloud -u tavrel-cloud-janus' || true
  exit 1
}
stop_machine() {
  [ -n "$nspawn" ] || return 0
  kill -0 "$nspawn" 2>/dev/null && { inside 'systemctl poweroff' || kill "$nspawn"; }
  wait "$nspawn" 2>/dev/null || true
  nspawn="" leader=""
}
trap 'stop_machine; rm -rf "$work"' EXIT

# The machine's archive and releases (with their updates), as this
# machine's apt has them.
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
sources=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Identifier: Packages' |
  awk -v suite="$suite" '$2 == suite || index($2, suite "-") == 1 { print "deb " $0 }' | sort -u)
mirror=$(awk -v suite="$suite" '$3 == suite { print $2; exit }' <<<"$sources")
[ -n "$mirror" ] || fail "this machine's apt has no archive of $suite"
# The machine's packages come from the archive; without it there is no
# machine to install into (a network namespace of its own, say).
curl -sf --max-time 15 -o /dev/null "${mirror%/}/dists/$suite/Release" ||
  { echo "package-install-test: skipped, the Debian archive ($mirror) cannot be reached"; exit 77; }
base="$build/package-root"
prepared="debootstrap $suite minbase; $sources; systemd systemd-sysv dbus sudo curl janus"
# Without booting: nspawn as a chroot, with this machine's network.
run_in() { systemd-nspawn -q --register=no --keep-unit -D "$1" --pipe /bin/sh -c "$2" 2>&1 | grep -v '^Attempted to remove'; }
if [ "$(cat "$base/.prepared" 2>/dev/null)" != "$prepared" ]; then
  echo "package-install-test: preparing a Debian $suite tree in $base (once)"
  rm -rf "$base" "$base.new"
  debootstrap --variant=minbase "$suite" "$base.new" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -20 "$work/debootstrap.log"; fail "debootstrap"; }
  echo "$sources" >"$base.new/etc/apt/sources.list"
  run_in "$base.new" 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends systemd systemd-sysv dbus sudo curl janus >/dev/null && echo prepared' |
    grep -q prepared || fail "the tree's packages"
  echo "$prepared" >"$base.new/.prepared"
  mv "$base.new" "$base"
fi

# Run through sudo by an ordinary user, the build stays theirs: cpack
# writes into it (and may relink), so it runs as the build's owner.
owner=$(stat -c %U "$build")
as_owner=()
[ "$owner" = root ] || { as_owner=(setpriv --reuid="$owner" --regid="$(stat -c %G "$build")" --init-groups); chmod a+rwx "$work"; }
(cd "$build" && "${as_owner[@]}" cpack -G DEB -B "$work/packages" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
root="$work/root"
cp -a "$base" "$root"
cp "$work/packages"/tavrel-cloud_*.deb "$root/root/tavrel-cloud.deb"
# The package's libraries are fetched now; it is installed once the machine
# runs, on a network of its own, as on a server.
run_in "$root" 'cd /root && { apt-get install -qq --download-only /root/tavrel-cloud.deb >/dev/null 2>&1 ||
  { apt-get update -qq && apt-get install -qq --download-only /root/tavrel-cloud.deb >/dev/null; }; } && echo fetched' |
  grep -q fetched || fail "fetching the package's dependencies"

systemd-nspawn -q --register=no --keep-unit --private-network -D "$root" -b --console=passive >"$work/boot.log" 2>&1 &
nspawn=$!
for _ in $(seq 100); do
  leader=$(pgrep -P "$nspawn" -x systemd || true)
  [ -z "$leader" ] || break
  sleep 0.1
done
[ -n "$leader" ] || { cat "$work/boot.log"; fail "the machine did not boot"; }
# A command inside the machine, as root in its home; its output and status.
inside() { nsenter -t "$leader" -a /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root /bin/bash -c "cd /root && $1"; }
for _ in $(seq 100); do
  case $(inside 'systemctl is-system-running' 2>/dev/null) in running | degraded) break ;; esac
  sleep 0.2
done

inside 'DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /root/tavrel-cloud.deb' >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "installing tavrel-cloud"; }
for entry in "/var/lib/tavrel-cloud tavrel-cloud:tavrel-cloud 700" "/var/backups/tavrel-cloud tavrel-cloud:tavrel-cloud 700" \
  "/etc/tavrel-cloud/tls root:tavrel-cloud 750" "/etc/tavrel-cloud/config.json root:tavrel-cloud 640"; do
  read -r path expected <<<"$entry"
  actual=$(inside "stat -c '%U:%G %a' $path") || fail "$path does not exist"
  [ "$actual" = "$expected" ] || fail "$path is $actual, expected $expected"
done
origin=http://127.0.0.1:8080
serving() { inside "for _ in \$(seq 100); do curl -sf $origin/healthz >/dev/null && exit 0; sleep 0.1; done; exit 1"; }
serving || fail "the installed service does not answer $origin/healthz"
inside 'systemctl is-enabled tavrel-cloud-janus' >/dev/null 2>&1 && fail "tavrel-cloud-janus is enabled by the package"

# Video rooms as the README sets them up.
inside 'systemctl disable --now janus' >/dev/null 2>&1 || fail "disabling Debian's janus"
inside 'echo JANUS_OPTIONS=\"--rtp-port-range=20000-20999\" >/etc/default/tavrel-cloud-janus &&
  systemctl enable --now tavrel-cloud-janus' >/dev/null 2>&1 || fail "starting tavrel-cloud-janus"
inside 'for _ in $(seq 100); do curl -sf http://127.0.0.1:8088/janus/info >/dev/null && exit 0; sleep 0.1; done; exit 1' ||
  fail "tavrel-cloud-janus does not answer on 127.0.0.1:8088"
inside 'tr "\0" " " </proc/$(systemctl show -p MainPID --value tavrel-cloud-janus)/cmdline' | grep -q -- '--rtp-port-range=20000-20999' ||
  fail "tavrel-cloud-janus does not take JANUS_OPTIONS"
# The cloud's signing key is there, but not in Janus's view.
inside 'test -e /var/lib/tavrel-cloud/signing-key.pem' || fail "the service made no signing key"
inside 'nsenter -t $(systemctl show -p MainPID --value tavrel-cloud-janus) -m test -e /var/lib/tavrel-cloud/signing-key.pem' &&
  fail "Janus sees the cloud's data folder"
inside "sed -i 's|\"mail-transport\": \"outbox\"|&,\n  \"video-provider\": \"janus\",\n  \"janus-api-secret-file\": \"/var/lib/tavrel-cloud-janus/api-secret\",\n  \"janus-admin-key-file\": \"/var/lib/tavrel-cloud-janus/admin-key\"|' /etc/tavrel-cloud/config.json &&
  systemctl restart tavrel-cloud"
serving || fail "the service does not answer with video rooms on Janus"

api() { inside "curl -sf '$origin/$1?key=tavrel-local-api-key' -H 'Content-Type: application/json' -d '$2'"; }
member() { sed -n "s/.*\"$1\": *\"\\([^\"]*\\)\".*/\\1/p"; }
answer=$(api v1/accounts:signUp '{"email":"ann@example.test","password":"secret1","returnSecureToken":true}') || fail "signing up"
token=$(member idToken <<<"$answer")
api v1/accounts:sendOobCode "{\"requestType\":\"VERIFY_EMAIL\",\"idToken\":\"$token\"}" >/dev/null || fail "asking for the verification mail"
link=$(inside "curl -sf $origin/__/outbox -H \"Cookie: tavrel-outbox=\$(cat /var/lib/tavrel-cloud/outbox-token)\"" |
  grep -o 'href="[^"]*mode=verifyEmail[^"]*"' | head -1 | sed 's/^href="//; s/"$//; s/&amp;/\&/g')
[[ "$link" == "$origin/"* ]] || fail "the e-mail link \"$link\" does not point at $origin"
inside "curl -sf '$link'" >/dev/null || fail "the e-mail link does not verify the address"
signed_in() { api v1/accounts:signInWithPassword '{"email":"ann@example.test","password":"secret1","returnSecureToken":true}'; }
token=$(signed_in | member idToken) || fail "signing in"
room=$(inside "curl -sf $origin/createVideoRoom -H 'Authorization: Bearer $token' -H 'Content-Type: application/json' -d '{\"sessionName\":\"Package\"}'" |
  member url) || fail "making a video room"
[[ "$room" == "$origin/rooms/"* ]] || fail "the room $room is not at $origin/rooms/"
page=$(inside "curl -sf '$room'") || fail "GET $room: $(inside "curl -s '$room'")"
[[ "$page" == *'name="tavrel-parent-origins"'* ]] || fail "GET $room is not the room page"
for asset in $(grep -o '/rooms/assets/[^"]*' <<<"$page"); do
  inside "curl -sf -o /dev/null $origin$asset" || fail "GET $asset"
done
echo "package-install-test: the installed server serves $room with its room page"

# The README's backup and restore, word for word where it gives commands.
inside 'sudo -u tavrel-cloud tavrel-cloud backup --config /etc/tavrel-cloud/config.json /var/backups/tavrel-cloud/$(date +%F)' \
  >"$work/backup.log" 2>&1 || { cat "$work/backup.log"; fail "the README's backup"; }
inside 'systemctl stop tavrel-cloud && mv /var/lib/tavrel-cloud /var/lib/tavrel-cloud.old && systemd-tmpfiles --create tavrel-cloud.conf &&
  sudo -u tavrel-cloud tavrel-cloud backup --restore /var/backups/tavrel-cloud/$(date +%F) --config /etc/tavrel-cloud/config.json &&
  systemctl start tavrel-cloud' >"$work/restore.log" 2>&1 || { cat "$work/restore.log"; fail "the README's restore"; }
serving || fail "the service does not answer after the restore"
signed_in >/dev/null || fail "the account is not there after the restore"
echo "package-install-test: the README's backup and restore keep the account"

inside 'DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq tavrel-cloud' >"$work/purge.log" 2>&1 ||
  { cat "$work/purge.log"; fail "purging tavrel-cloud"; }
inside 'test -f /var/lib/tavrel-cloud/accounts.sqlite3 && test ! -e /var/lib/tavrel-cloud-janus &&
  ! systemctl is-active --quiet tavrel-cloud tavrel-cloud-janus' || fail "purging left the wrong things"
stop_machine
echo "package-install-test: 1 passed, 0 failed"
