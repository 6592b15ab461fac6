#!/usr/bin/env bash
# Tries a commit the way a newcomer would: on a Debian 12 machine that has
# never seen the project, as an ordinary user with sudo rights and a
# password, `make run` until the window shows the landing screen and the
# local cloud answers, then `make test`, then `make uninstall`, and compares
# the machine before and after. The machine is a fresh debootstrap tree
# booted with systemd-nspawn on the host's network, so its port 443 is the
# host's: nothing on the host may listen there while it runs.
#   fresh-machine-check.sh [--keep] [--cpus N] [--until PHASE] [REF]
#     REF          the commit to clone (default HEAD of this checkout)
#     --keep       keeps the machine's tree in build-fresh/tree afterwards
#     --cpus N     lets the machine use N cores only
#     --until P    stops after phase P: boot, run, test or removal (default)
# Runs as root (through sudo otherwise). Logs go to build-fresh/logs.
# The braces make bash read the whole script before running it, so editing
# it during an hour-long check does not change the running one.
{
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$root/build-fresh
tree=$work/tree
logs=$work/logs
user=newcomer
home=/home/$user
release=bookworm
# What a booted systemd with logins, sudo and a git clone needs; everything
# else is the project's to install.
include=systemd,systemd-sysv,dbus,libpam-systemd,sudo,git,ca-certificates,make

# Runs a command inside the machine as root with a clean environment.
inside() {
  nsenter -t "$leader" -a -- env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LC_ALL=C TERM=xterm "$@"
}

# Called back by the pseudo-terminal driver while `make run` runs: passes
# once the window's screenshot reads as the landing screen and the local
# cloud answers inside the machine.
landing_shown() {
  local shot=$tree$home/tavrel/build/tavrel-window.png text
  [ -s "$shot" ] || return 1
  cp "$shot" "$logs/window.png"
  text=$(tesseract "$logs/window.png" stdout 2>/dev/null | tee "$logs/window.txt") || return 1
  # Texts of ui/src/accounts/LandingScreen.tsx that OCR reads reliably (not
  # the light-on-dark "Sign In"), and together only that screen shows.
  grep -q 'Create Account' <<<"$text" && grep -q 'Real-time process monitoring' <<<"$text" || return 1
  inside curl -sf --max-time 5 https://127.0.0.1/healthz >"$logs/healthz" 2>&1
}
if [ "${FRESH_CHECK_PROBE:-}" = landing ]; then
  leader=$FRESH_CHECK_LEADER
  landing_shown
  exit
fi

keep=0
cpus=""
until=removal
ref=HEAD
while [ $# -gt 0 ]; do
  case $1 in
    --keep) keep=1 ;;
    --cpus) cpus=$2; shift ;;
    --until) until=$2; shift ;;
    -h | --help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fresh-machine-check: unknown option $1" >&2; exit 2 ;;
    *) ref=$1 ;;
  esac
  shift
done
phases=(boot run test removal)
[[ " ${phases[*]} " == *" $until "* ]] || { echo "fresh-machine-check: --until takes one of: ${phases[*]}" >&2; exit 2; }
[ -z "$cpus" ] || [[ "$cpus" =~ ^[1-9][0-9]*$ ]] || { echo "fresh-machine-check: --cpus takes a number of cores" >&2; exit 2; }
if [ "$(id -u)" -ne 0 ]; then
  echo "fresh-machine-check: debootstrap and systemd-nspawn need root; asking sudo"
  exec sudo -- "$0" "$@"
fi
reached() { # true when phase $1 is not past --until
  local p
  for p in "${phases[@]}"; do
    [ "$p" != "$1" ] || return 0
    [ "$p" != "$until" ] || return 1
  done
}

sha=$(git -C "$root" rev-parse --verify "$ref^{commit}")
[ -z "$(git -C "$root" status --porcelain --untracked-files=no)" ] || [ "$ref" != HEAD ] ||
  echo "fresh-machine-check: note: uncommitted changes are not part of the check; it clones $sha"

mkdir -p "$work"
exec 9>"$work/.lock"
flock -n 9 || { echo "fresh-machine-check: another check uses $work" >&2; exit 1; }
rm -rf "$logs"
mkdir -p "$logs"

# Timings and failures, printed at the end whatever happens.
declare -a timings=() failures=()
phase_name=""
phase_start=0
begin() {
  phase_name=$1
  phase_start=$SECONDS
  echo "== $phase_name"
}
end() { # end [RESULT]
  timings+=("$(printf '%-24s %6d s  %s' "$phase_name" $((SECONDS - phase_start)) "${1:-ok}")")
  phase_name=""
}
fail() {
  failures+=("$*")
  echo "FAIL: $*" >&2
}

machine=tavrel-fresh-$(date +%H%M%S)-$$
nspawn_pid=""
leader=""
finish() {
  local status=$?
  if [ -n "$phase_name" ]; then
    [ "$status" -eq 0 ] || [ ${#failures[@]} -gt 0 ] || fail "$phase_name stopped (status $status)"
    end stopped
  fi
  if [ -n "$nspawn_pid" ] && kill -0 "$nspawn_pid" 2>/dev/null; then
    echo "== shutting the machine down"
    # SIGTERM asks the container's systemd for a clean shutdown.
    kill -TERM "$nspawn_pid" 2>/dev/null || true
    for _ in $(seq 60); do kill -0 "$nspawn_pid" 2>/dev/null || break; sleep 1; done
    kill -KILL "$nspawn_pid" 2>/dev/null || true
    wait "$nspawn_pid" 2>/dev/null || true
  fi
  if [ "$keep" = 0 ]; then rm -rf "$tree"; else echo "the machine's tree stays in $tree"; fi
  echo
  echo "== timings (${cpus:-$(nproc)} cores, commit $sha)"
  printf '%s\n' "${timings[@]}"
  echo "logs: $logs"
  if [ ${#failures[@]} -gt 0 ]; then
    echo "== the fresh-machine check FAILED:"
    printf '  - %s\n' "${failures[@]}"
    exit 1
  fi
  [ "$status" -eq 0 ] || exit "$status"
  echo "== the fresh-machine check passed"
}
trap finish EXIT
# Stopped by hand, it still shuts the machine down and prints what it has.
trap 'exit 130' INT
trap 'exit 143' TERM

# The archive this machine's apt uses for $release: the first URI of a
# "deb" source whose suites include it, one-line or deb822 format.
archive_mirror() {
  local files=() f
  [ ! -f /etc/apt/sources.list ] || files+=(/etc/apt/sources.list)
  for f in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do [ -f "$f" ] && files+=("$f"); done
  [ ${#files[@]} -gt 0 ] || return 0
  awk -v suite="$release" '
    function flush() {
      if (!found && types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " suite " ") && uri != "") { print uri; found = 1 }
      types = suites = uri = ""
    }
    FNR == 1 { flush(); deb822 = FILENAME ~ /\.sources$/ }
    !deb822 && $1 == "deb" && !found {
      i = 2
      if ($i ~ /^\[/) { while (i < NF && $i !~ /\]$/) i++; i++ }
      if ($(i + 1) == suite) { print $i; found = 1 }
    }
    deb822 && /^[[:space:]]*$/ { flush() }
    deb822 && tolower($1) == "types:" { types = substr($0, index($0, ":") + 1) }
    deb822 && tolower($1) == "suites:" { suites = substr($0, index($0, ":") + 1); gsub(/[[:space:]]+/, " ", suites) }
    deb822 && tolower($1) == "uris:" && uri == "" { uri = $2 }
    END { flush() }' "${files[@]}"
}

# The certificate authorities this host added for its own network, which the
# machine needs to reach the archives the same way; never the project's own.
host_authorities() {
  local f
  for f in /usr/local/share/ca-certificates/*.crt; do
    [ -f "$f" ] && [ "$(basename "$f")" != tavrel-local-ca.crt ] && echo "$f"
  done
  return 0
}

# What the project may change on the machine and must give back.
snapshot() { # snapshot DIR
  local dir=$1 ns
  mkdir -p "$dir"
  inside dpkg-query -W -f='${db:Status-Abbrev} ${Package}:${Architecture} ${Version}\n' | sort >"$dir/packages"
  inside systemctl list-unit-files --state=enabled --no-legend --no-pager | awk '{print $1}' | sort >"$dir/enabled-units"
  # The user's own service manager comes and goes with their logins.
  inside systemctl list-units --type=service --state=running --no-legend --no-pager --plain |
    awk '$1 !~ /^user@[0-9]+\.service$/ {print $1}' | sort >"$dir/running-services"
  inside ls -A /usr/local/share/ca-certificates >"$dir/local-authorities"
  inside find /etc/ssl/certs -maxdepth 1 -mindepth 1 -printf '%f -> %l\n' | sort >"$dir/trust-store-links"
  inside sha256sum /etc/ssl/certs/ca-certificates.crt >"$dir/trust-store-bundle"
  # sudo writes its own marker on a first use by a member of group sudo.
  inside find "$home" -mindepth 1 -maxdepth 3 \( -path "$home/tavrel" -o -name .sudo_as_admin_successful \) -prune -o -print |
    sort >"$dir/home"
  # systemd names a service's private folders anew each time it starts it.
  inside find /tmp /var/tmp -mindepth 1 -maxdepth 1 -not -name 'systemd-private-*' | sort >"$dir/tmp"
  # The machine shares the host's network, so only sockets of processes in
  # its own process namespace are its own.
  ns=$(readlink "/proc/$leader/ns/pid")
  ss -Hltunp | while read -r proto _ _ _ local _ process; do
    [[ "$process" =~ pid=([0-9]+) ]] || continue
    if [ "$(readlink "/proc/${BASH_REMATCH[1]}/ns/pid" 2>/dev/null)" = "$ns" ]; then
      echo "$proto $local $(cat "/proc/${BASH_REMATCH[1]}/comm" 2>/dev/null)"
    fi
  done | sort -u >"$dir/listening"
}

# Runs COMMAND as the user in a login session on a pseudo-terminal, the way
# they would type it, answering sudo's prompts; the output goes to LOG.
as_user() { # as_user LOG [driver options] -- COMMAND
  local log=$1
  shift
  local options=()
  while [ "$1" != -- ]; do options+=("$1"); shift; done
  shift
  python3 "$root/scripts/fresh-machine-pty.py" --password-file "$work/password" --log "$log" "${options[@]}" -- \
    nsenter -t "$leader" -a -- env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin TERM=xterm \
    systemd-run --quiet --pty --wait --collect --uid="$user" -p PAMName=login -p WorkingDirectory="$home/tavrel" \
    /bin/bash -lc "$*"
}

# --- the machine's tree -------------------------------------------------
begin debootstrap
"$root/scripts/install-packages.sh" debootstrap systemd-container tesseract-ocr python3 git iproute2 util-linux >"$logs/host-packages.log" 2>&1 ||
  { cat "$logs/host-packages.log"; fail "installing the host's tools"; exit 1; }
mirror=$(archive_mirror)
[ -n "$mirror" ] || { fail "no $release source in /etc/apt/sources.list*"; exit 1; }
# An apt proxy of this host applies to debootstrap's downloads too.
proxy=$(apt-config dump --format '%v%n' Acquire::http::Proxy 2>/dev/null | head -1)
[ -z "$proxy" ] || export http_proxy=$proxy
proxy=$(apt-config dump --format '%v%n' Acquire::https::Proxy 2>/dev/null | head -1)
[ -z "$proxy" ] || export https_proxy=$proxy
# A test of the host may hold these ports for a while: it gets ten minutes.
host_ports() { ss -Hltnp '( sport = :443 or sport = :8088 or sport = :8188 )'; }
for i in $(seq 120); do
  [ -n "$(host_ports)" ] || break
  [ "$i" != 1 ] || { host_ports; echo "waiting until the host no longer listens on port 443, 8088 or 8188, which the machine shares"; }
  sleep 5
done
[ -z "$(host_ports)" ] || { host_ports; fail "the host listens on port 443, 8088 or 8188, which the machine shares"; exit 1; }

# The downloaded packages are kept as a tarball; the tree itself is made
# anew from it every time.
tarball=$work/$release-minbase-$(echo "$mirror $include" | sha256sum | cut -c1-12).tgz
if [ ! -f "$tarball" ]; then
  rm -rf "$work/download"
  debootstrap --variant=minbase --include="$include" --make-tarball="$tarball.part" "$release" "$work/download" "$mirror" \
    >>"$logs/debootstrap.log" 2>&1 || { tail -20 "$logs/debootstrap.log"; fail "debootstrap could not download"; exit 1; }
  mv "$tarball.part" "$tarball"
  rm -rf "$work/download"
fi
rm -rf "$tree"
debootstrap --variant=minbase --include="$include" --unpack-tarball="$tarball" "$release" "$tree" "$mirror" \
  >>"$logs/debootstrap.log" 2>&1 || { tail -20 "$logs/debootstrap.log"; fail "debootstrap could not build the tree"; exit 1; }

# Package access the way this host has it: its sources (those whose keys the
# fresh machine has too), the apt settings about fetching, and its own added
# authorities, which npm is told about as well because it does not read the
# system store.
rm -f "$tree/etc/apt/sources.list"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  key=$(grep -oiE 'signed-by[=:] *[^] ]+' "$f" | sed -E 's/^signed-by[=:] *//I' | head -1)
  if [[ "$key" == /* ]] && [ ! -e "$tree$key" ]; then
    echo "not copied: $f (its key $key is the host's own)" >>"$logs/debootstrap.log"
    continue
  fi
  mkdir -p "$tree$(dirname "$f")"
  cp "$f" "$tree$f"
done
for f in /etc/apt/apt.conf /etc/apt/apt.conf.d/*; do
  [ -f "$f" ] && grep -q '^[[:space:]]*Acquire' "$f" && cp "$f" "$tree$f"
done
mapfile -t authorities < <(host_authorities)
if [ ${#authorities[@]} -gt 0 ]; then
  cp "${authorities[@]}" "$tree/usr/local/share/ca-certificates/"
  chroot "$tree" update-ca-certificates >>"$logs/debootstrap.log" 2>&1
  echo "NPM_CONFIG_CAFILE=/etc/ssl/certs/ca-certificates.crt" >>"$tree/etc/environment"
fi
# A machine installed today has today's security and point-release updates,
# which debootstrap's one suite lacks.
systemd-nspawn -q -D "$tree" --register=no --keep-unit --pipe -- /bin/sh -c \
  'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get dist-upgrade -y -qq && apt-get clean' \
  </dev/null >>"$logs/debootstrap.log" 2>&1 || { tail -20 "$logs/debootstrap.log"; fail "the tree could not be brought up to date"; exit 1; }
# Named as the installer names a machine; debootstrap copied the host's.
echo "$machine" >"$tree/etc/hostname"
printf '127.0.0.1\tlocalhost\n127.0.1.1\t%s\n::1\tlocalhost ip6-localhost ip6-loopback\n' "$machine" >"$tree/etc/hosts"
end "$(du -sh "$tree" | cut -f1), from $mirror"

# --- boot, the user, the clone -------------------------------------------
begin boot
source_dir=$work/source
rm -rf "$source_dir" "$work/source.git"
mkdir -p "$source_dir"
git init -q --bare "$work/source.git"
git -C "$root" push -q "$work/source.git" "$sha:refs/heads/main"
git -C "$work/source.git" bundle create -q "$source_dir/tavrel.bundle" main
rm -rf "$work/source.git"

# On the host's network nspawn withholds CAP_NET_ADMIN, which root of a real
# machine has (the tests make network namespaces as root).
nspawn_options=(-b -D "$tree" -M "$machine" --bind-ro="$source_dir:/mnt/tavrel-source" --console=pipe
  --capability=CAP_NET_ADMIN)
# Without systemd on the host there is no machine manager to register with.
[ -d /run/systemd/system ] || nspawn_options+=(--register=no --keep-unit)
[ -z "$cpus" ] || nspawn_options+=(--cpu-affinity="0-$((cpus - 1))")
# Debian 12 keeps /tmp on the root file system; nspawn's default tmpfs there
# is nosuid, which would void the file capabilities tests give programs.
SYSTEMD_NSPAWN_TMPFS_TMP=0 systemd-nspawn "${nspawn_options[@]}" </dev/null >"$logs/boot.log" 2>&1 &
nspawn_pid=$!
for _ in $(seq 100); do
  for child in $(pgrep -P "$nspawn_pid" || true); do
    [ "$(cat "/proc/$child/comm" 2>/dev/null)" = systemd ] && leader=$child
  done
  [ -z "$leader" ] || break
  kill -0 "$nspawn_pid" 2>/dev/null || break
  sleep 0.2
done
[ -n "$leader" ] || { tail -20 "$logs/boot.log"; fail "the machine did not start"; exit 1; }
# systemctl answers once the machine's systemd opened its socket.
for _ in $(seq 100); do inside test -S /run/systemd/private && break; sleep 0.2; done
state=$(inside timeout 120 systemctl is-system-running --wait || true)
inside systemctl --failed --no-legend --no-pager >"$logs/failed-units" || true
case $state in
  running | degraded) ;;
  *) tail -20 "$logs/boot.log"; fail "the machine did not finish booting ($state)"; exit 1 ;;
esac

password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
(umask 077 && echo "$password" >"$work/password")
inside useradd --create-home --shell /bin/bash --groups sudo "$user"
echo "$user:$password" | inside chpasswd
snapshot "$logs/before"
inside runuser -u "$user" -- git clone -q -b main /mnt/tavrel-source/tavrel.bundle "$home/tavrel"
end "$state, user $user"
reached run || exit 0

# --- make run until the landing screen -----------------------------------
begin "make run until landing"
rc=0
export FRESH_CHECK_PROBE=landing FRESH_CHECK_LEADER=$leader
as_user "$logs/run.log" \
  --ready-check "$root/scripts/fresh-machine-check.sh" --ready-timeout 3600 --timeout 4000 -- make run || rc=$?
unset FRESH_CHECK_PROBE FRESH_CHECK_LEADER
case $rc in
  125) fail "make run: no landing screen (see $logs/run.log and $logs/window.png)" ;;
  124 | 126) fail "make run did not end (status $rc, see $logs/run.log)" ;;
  0 | 130) grep -q 'ready after' "$logs/run.log" || fail "make run ended (status $rc) before the landing screen showed; see $logs/run.log" ;;
  *) fail "make run failed with status $rc before the landing screen showed; see $logs/run.log" ;;
esac
# Ctrl-C is the documented way to stop: it should end quietly and tidily.
if grep -q 'ready after' "$logs/run.log"; then
  ! grep -a 'make: \*\*\*' "$logs/run.log" | grep -q . || fail "make run complained when stopped with Ctrl-C: $(grep -a 'make: \*\*\*' "$logs/run.log" | tr -d '\r' | head -1)"
  leftovers=$(inside find /tmp -maxdepth 1 -name 'xvfb-run.*')
  [ -z "$leftovers" ] || fail "make run left behind: $leftovers"
fi
end "$(tail -1 "$logs/run.log" | sed 's/^\[fresh-machine-pty\] //')"
reached test || exit 0

# --- make test -----------------------------------------------------------
begin "make test"
rc=0
as_user "$logs/test.log" --timeout 10800 -- make test || rc=$?
[ "$rc" -eq 0 ] || fail "make test failed with status $rc; see $logs/test.log"
end "$(tail -1 "$logs/test.log" | sed 's/^\[fresh-machine-pty\] //')"
reached removal || exit 0

# --- removal -------------------------------------------------------------
begin removal
rc=0
as_user "$logs/removal.log" --timeout 3600 --answer 'Remove all of this? [y/N]' y -- make uninstall || rc=$?
[ "$rc" -eq 0 ] || fail "make uninstall failed with status $rc; see $logs/removal.log"
snapshot "$logs/after"
for f in "$logs"/before/*; do
  name=$(basename "$f")
  if ! diff -u --label "before/$name" --label "after/$name" "$f" "$logs/after/$name" >"$logs/difference-$name"; then
    echo "-- $name differs after the removal:"
    grep -E '^[-+][^-+]' "$logs/difference-$name" | head -40
    fail "the removal left $name as it was not: $(grep -cE '^[-+][^-+]' "$logs/difference-$name") line(s) differ"
  else
    rm "$logs/difference-$name"
  fi
done
end
exit
}
