#!/usr/bin/env bash
# Takes off this machine what `make run` and `make test` put on it: the
# Debian packages setup installed (as .tools/installed-packages recorded
# them, dependencies included, and nothing the machine had before), the
# local certificate authority, the pinned Node.js with npm's cache, the
# builds, the interface's packages, and the data of the local cloud and the
# app (accounts, documents, the sign-in). Says what it removes and asks
# first, unless --yes.
#   uninstall.sh [--yes]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/toolchain.sh"
. "$root/scripts/local-paths.sh"
record="$tools/installed-packages"
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
cache_home="${XDG_CACHE_HOME:-$HOME/.cache}"
folders=("$cloud_data" "$data_home/tavrel" "$cache_home/tavrel"
  "$root/build" "$root/build-checked" "$root/build-fuzz" "$root/build-fresh" "$root/ui/node_modules")
packages=()
[ ! -f "$record" ] || mapfile -t packages < <(sort -u "$record")
installed=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null | grep -q '^ii' && installed+=("$p")
done

echo "uninstall: this removes"
[ ${#installed[@]} -eq 0 ] || echo "  the ${#installed[@]} Debian packages setup installed (apt-get purge): ${installed[*]}"
[ ! -e /usr/local/share/ca-certificates/tavrel-local-ca.crt ] ||
  echo "  the local certificate authority from the system trust store"
for f in "${folders[@]}" "$tools"; do [ ! -e "$f" ] || echo "  $f"; done
if [ "${1:-}" != --yes ]; then
  if [ ! -t 0 ]; then
    echo "uninstall: not on a terminal; run it again with --yes (make uninstall YES=1) to remove all of this" >&2
    exit 1
  fi
  read -r -p "Remove all of this? [y/N] " answer
  [[ "$answer" == [yY]* ]] || { echo "uninstall: nothing was removed"; exit 0; }
fi
if [ "$(id -u)" -ne 0 ] && { [ ${#installed[@]} -gt 0 ] || [ -e /usr/local/share/ca-certificates/tavrel-local-ca.crt ]; }; then
  echo "uninstall: sudo may ask for your password, to purge those packages and take the authority out of the trust store"
fi

"$root/scripts/local-certs.sh" --remove "$cloud_tls"

if [ ${#installed[@]} -gt 0 ]; then
  # Purging can take other packages along (ones installed since that depend
  # on these); those are the machine's, so nothing is removed then.
  others=$(apt-get -s purge "${installed[@]}" 2>/dev/null | awk '$1 == "Purg" { print $2 }' | sed 's/:.*//' |
    grep -vxF -f <(printf '%s\n' "${installed[@]}" | sed 's/:.*//') || true)
  if [ -n "$others" ]; then
    echo "uninstall: purging the packages would also remove packages setup did not install: $(echo $others); the packages stay, and so does their record ($record)" >&2
    keep_record=1
  else
    DEBIAN_FRONTEND=noninteractive as_root apt-get purge -y -qq "${installed[@]}" >/dev/null
    echo "uninstall: purged ${#installed[@]} Debian packages"
  fi
fi

# Files the cloud and the tests made as root (make test run by root) go too.
for f in "${folders[@]}"; do
  [ -e "$f" ] || continue
  rm -rf "$f" 2>/dev/null || as_root rm -rf "$f"
done
if [ "${keep_record:-0}" = 1 ]; then
  find "$tools" -mindepth 1 -maxdepth 1 ! -name installed-packages -exec rm -rf {} +
else
  rm -rf "$tools"
fi
echo "uninstall: done; the source tree itself is all that is left"
