#!/usr/bin/env bash
# Installs what building and running need, and with "test" (the default)
# what testing needs too, and nothing twice: Debian packages that are
# missing, the pinned Node.js and npm (scripts/toolchain.sh), then the
# interface's npm packages from the lock file.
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
# sudo for the run script's test, python3 for the scripts' tests, and
# debootstrap with systemd-nspawn for the machine the package test installs
# into.
test_packages=(
  libgtest-dev googletest clang-format
  minisign xdotool qpdf poppler-utils openbox x11vnc x11-utils
  chromium
  lintian systemd file sudo python3 debootstrap systemd-container
)
[ "$tier" = run ] || packages+=("${test_packages[@]}")

if [ -n "$missing" ]; then
  exec "$root/scripts/install-packages.sh" --missing "${packages[@]}"
fi

needed=$("$root/scripts/install-packages.sh" --missing "${packages[@]}")
if [ -n "$needed" ] && [ "$(id -u)" -ne 0 ] && [ -z "${TAVREL_SUDO_EXPLAINED:-}" ]; then
  echo "setup: sudo may ask for your password to install these Debian packages with apt-get: $needed"
fi
"$root/scripts/install-packages.sh" "${packages[@]}"

# The interface's build tools want a newer Node.js than Debian 12 has.
"$root/scripts/install-node.sh"
. "$root/scripts/toolchain.sh"

# npm ci wipes node_modules, so run it only when the lock file (or the npm
# that installs from it) changed since the last install.
ui="$root/ui"
stamp="$ui/node_modules/.lock-stamp"
if [ ! -f "$stamp" ] || ! cmp -s <(cat "$ui/package-lock.json" "$tools_node/.installed") "$stamp"; then
  echo "setup: installing interface packages"
  (cd "$ui" && npm ci --no-audit --no-fund)
  cat "$ui/package-lock.json" "$tools_node/.installed" >"$stamp"
fi
