#!/usr/bin/env bash
# Every test suite, in order; stops at the first that fails. Run as an
# ordinary user, it says what it needs sudo for before it first asks.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
. "$root/scripts/toolchain.sh"
. "$root/scripts/local-paths.sh"
. "$root/scripts/port-capability.sh"
cloud_binary="$build/server/tavrel-cloud"
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

# The quick static checks first, so a slip shows in seconds.
echo "== the paths the docs cite"
node "$root/scripts/check-doc-paths.mjs"

echo "== format (clang-format)"
"$root/scripts/check-format.sh"

echo "== interface lint (ESLint) and format (Prettier)"
# Both print the files at fault; the message after says how to fix them.
(cd "$root/ui" && npx eslint .) || {
  echo "ESLint failed on the files above: fix them by hand, or run (cd ui && npx eslint --fix <file>) for the fixable rules" >&2
  exit 1
}
(cd "$root/ui" && npx prettier --check .) || {
  echo "Prettier: the files above are not formatted; run npm --prefix ui run format" >&2
  exit 1
}

if [ "$(id -u)" -ne 0 ]; then
  cat <<'TEXT'
test: sudo may ask for your password, for three things only: adding this
machine's own certificate authority to the system trust store (as make run
does), letting the built tavrel-cloud listen on port 443 (setcap
cap_net_bind_service on that one program), which the desktop tests need as
the app does, and running the few suites labelled "root" as root: they make a
user, namespaces and folders of another user to test what an ordinary user
meets.
TEXT
fi

# The desktop tests and the journeys use the machine's local certificate,
# which the native side trusts as it does under `make run`.
"$root/scripts/local-certs.sh" "$cloud_tls"

echo "== native tests and desktop smoke test (CTest)"
if [ "$(id -u)" -eq 0 ]; then
  ctest --test-dir "$build" --output-on-failure -j2
else
  # The root suites first, while sudo still remembers the password; CTest's
  # own records go back to the user who owns the build.
  status=0
  as_root ctest --test-dir "$build" --output-on-failure -L '^root$' || status=$?
  as_root chown -R "$(id -u):$(id -g)" "$build/Testing"
  [ "$status" -eq 0 ] || exit "$status"
  # After the root suites, which build packages from this tree.
  if ! has_port_capability "$cloud_binary"; then
    echo "test: letting $cloud_binary listen on port 443 (setcap cap_net_bind_service)"
    as_root setcap cap_net_bind_service=+ep "$cloud_binary"
  fi
  ctest --test-dir "$build" --output-on-failure -j2 -LE '^root$'
fi

echo "== checked build: outside input under AddressSanitizer and UndefinedBehaviorSanitizer"
"$root/scripts/checked_tests.sh" "$build"

echo "== interface tests (Vitest)"
(cd "$root/ui" && TAVREL_CLOUD="$cloud_binary" npx vitest run)

echo "== end to end (Playwright, Chromium, tavrel-devhost)"
# Node's own HTTPS client (the journeys' helpers) trusts the local
# authority only when told to.
# Their screenshots stay with the build, for a person to look at.
(cd "$root/ui" && NODE_EXTRA_CA_CERTS="$cloud_tls/ca.pem" TAVREL_E2E_SCREENSHOTS="$build/e2e-screenshots" \
  TAVREL_TLS_DIR="$cloud_tls" TAVREL_ROOM_PAGE="$build/room-dist" \
  TAVREL_DEVHOST="$build/app/tavrel-devhost" \
  TAVREL_OVERLAY_WINDOW="$build/app/clock-applet" TAVREL_CLOUD="$cloud_binary" node --test --test-concurrency=1 e2e/)

