#!/usr/bin/env bash
# Configures BUILD (once; later builds only rebuild what changed) and builds
# the named targets, or everything, with the pinned Node.js on PATH.
#   build.sh BUILD [TARGET…]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: build.sh BUILD [TARGET…]}
shift
. "$root/scripts/toolchain.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" ${1:+--target "$@"}
