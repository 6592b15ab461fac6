#!/usr/bin/env bash
# Every test suite, in order; stops at the first that fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)

echo "== native tests and desktop smoke test (CTest)"
ctest --test-dir "$build" --output-on-failure -j2

echo "== checked build: outside input under AddressSanitizer and UndefinedBehaviorSanitizer"
"$root/scripts/checked_tests.sh" "$build"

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

echo "== interface tests (Vitest)"
(cd "$root/ui" && TAVREL_CLOUD="$build/server/tavrel-cloud" npx vitest run)

echo "== end to end (Playwright, Chromium, tavrel-devhost)"
# The journeys' cloud uses the machine's local certificate, which the
# native side trusts as it does under `make run`.
. "$root/scripts/local-paths.sh"
"$root/scripts/local-certs.sh" "$cloud_tls"
(cd "$root/ui" && TAVREL_TLS_DIR="$cloud_tls" TAVREL_ROOM_PAGE="$build/room-dist" TAVREL_DEVHOST="$build/app/tavrel-devhost" TAVREL_OVERLAY_WINDOW="$build/app/clock-applet" TAVREL_CLOUD="$build/server/tavrel-cloud" node --test --test-concurrency=1 e2e/)

echo "== format (clang-format)"
"$root/scripts/check-format.sh"
