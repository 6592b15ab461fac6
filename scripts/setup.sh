#!/usr/bin/env bash
# Installs what building and testing need, and nothing twice: Debian packages
# that are missing, then the interface's npm packages from the lock file.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  build-essential cmake ninja-build pkg-config procps
  libgtk-3-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev
  libbrotli-dev libsodium-dev nlohmann-json3-dev
  libboost-dev libssl-dev libsqlite3-dev libjemalloc-dev libsimdjson-dev libcurl4-openssl-dev ca-certificates openssl
  libgtest-dev googletest libx11-dev libxtst-dev libxi-dev libqpdf-dev
  minisign xvfb xauth xdotool qpdf poppler-utils fonts-dejavu-core curl
  chromium
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm ci wipes node_modules, so run it only when the lock file changed since
# the last install.
ui="$root/ui"
stamp="$ui/node_modules/.lock-stamp"
if [ ! -f "$stamp" ] || ! cmp -s "$ui/package-lock.json" "$stamp"; then
  echo "setup: installing interface packages"
  (cd "$ui" && npm ci --no-audit --no-fund)
  cp "$ui/package-lock.json" "$stamp"
fi
