#!/usr/bin/env bash
# Installs what building and running need, and with "test" (the default)
# what testing needs too, and nothing twice: Debian packages that are
# missing, then the interface's npm packages from the lock file.
#   setup.sh [run|test]            installs
#   setup.sh --missing [run|test]  lists the missing Debian packages, if any
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
missing=""
if [ "${1:-}" = "--missing" ]; then
  missing="--missing"
  shift
fi
tier=${1:-test}

# Building and running: the compilers and libraries, Xvfb for a machine
# without a display, setcap and ss for the local cloud's port 443, and the
# media server of the video rooms (janus).
packages=(
  build-essential cmake ninja-build pkg-config procps
  libgtk-3-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev libpango1.0-dev libcairo2-dev fonts-droid-fallback
  libbrotli-dev libsodium-dev nlohmann-json3-dev
  libboost-dev libssl-dev libsqlite3-dev libjemalloc-dev libsimdjson-dev libcurl4-openssl-dev ca-certificates openssl
  libx11-dev libxtst-dev libxi-dev libxext-dev libxrandr-dev libqpdf-dev
  xvfb xauth fonts-dejavu-core curl libcap2-bin iproute2
  janus
)
# Testing: the test framework, the browser the journeys drive, the tools the
# desktop and PDF tests look with, the package checkers, the format check,
# and sudo for the run script's test.
test_packages=(
  libgtest-dev googletest clang-format
  minisign xdotool qpdf poppler-utils openbox x11vnc x11-utils
  chromium
  lintian systemd file sudo
)
[ "$tier" = run ] || packages+=("${test_packages[@]}")

"$root/scripts/install-packages.sh" $missing "${packages[@]}"
[ -z "$missing" ] || exit 0

# npm ci wipes node_modules, so run it only when the lock file changed since
# the last install.
ui="$root/ui"
stamp="$ui/node_modules/.lock-stamp"
if [ ! -f "$stamp" ] || ! cmp -s "$ui/package-lock.json" "$stamp"; then
  echo "setup: installing interface packages"
  (cd "$ui" && npm ci --no-audit --no-fund)
  cp "$ui/package-lock.json" "$stamp"
fi
