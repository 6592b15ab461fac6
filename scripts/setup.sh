#!/usr/bin/env bash
# Installs what building and testing need, and nothing twice: Debian packages
# that are missing, then the interface's npm packages from the lock file.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  build-essential cmake ninja-build pkg-config procps
  libgtk-3-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev libpango1.0-dev libcairo2-dev fonts-droid-fallback
  libbrotli-dev libsodium-dev nlohmann-json3-dev
  libboost-dev libssl-dev libsqlite3-dev libjemalloc-dev libsimdjson-dev libcurl4-openssl-dev ca-certificates openssl
  libgtest-dev googletest libx11-dev libxtst-dev libxi-dev libqpdf-dev
  minisign xvfb xauth xdotool qpdf poppler-utils fonts-dejavu-core curl
  chromium
)

"$root/scripts/install-packages.sh" "${packages[@]}"

# npm ci wipes node_modules, so run it only when the lock file changed since
# the last install.
ui="$root/ui"
stamp="$ui/node_modules/.lock-stamp"
if [ ! -f "$stamp" ] || ! cmp -s "$ui/package-lock.json" "$stamp"; then
  echo "setup: installing interface packages"
  (cd "$ui" && npm ci --no-audit --no-fund)
  cp "$ui/package-lock.json" "$stamp"
fi
