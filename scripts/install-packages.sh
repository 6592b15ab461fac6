#!/usr/bin/env bash
# Installs the Debian packages named as arguments that are not installed yet,
# through sudo unless run as root; with --missing first, only lists them.
# Every package an install adds (the dependencies apt brings included) is
# appended to .tools/installed-packages, so scripts/uninstall.sh removes
# exactly what the project added and nothing the machine had before.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
record="$root/.tools/installed-packages"
list_only=0
if [ "${1:-}" = "--missing" ]; then
  list_only=1
  shift
fi
missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -gt 0 ] || exit 0
if [ "$list_only" = 1 ]; then
  echo "${missing[*]}"
  exit 0
fi
installed() { dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package}\n' | awk '$1 == "ii" { print $2 }' | sort; }
mkdir -p "$(dirname "$record")"
before=$(mktemp)
trap 'rm -f "$before"' EXIT
installed >"$before"
echo "installing ${missing[*]}"
sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
$sudo_cmd apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
installed | comm -13 "$before" - >>"$record"

# Debian's janus package starts and enables its own Janus as root on every
# interface; the project runs its own, locked one beside the cloud, so the
# stock service it never asked for is turned off.
if [[ " ${missing[*]} " == *" janus "* ]] && [ -d /run/systemd/system ] &&
  systemctl is-enabled --quiet janus.service 2>/dev/null; then
  echo "setup: disabling Debian's own janus.service, which the package started; make run starts a Janus of its own on loopback"
  $sudo_cmd systemctl disable --now janus.service >/dev/null 2>&1
fi
