#!/usr/bin/env bash
# Installs the Debian packages named as arguments that are not installed yet,
# through sudo unless run as root; with --missing first, only lists them.
set -euo pipefail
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
echo "installing ${missing[*]}"
sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
$sudo_cmd apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
