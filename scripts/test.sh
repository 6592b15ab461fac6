#!/usr/bin/env bash
# Every test suite, in order; stops at the first that fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)

echo "== native tests and desktop smoke test (CTest)"
ctest --test-dir "$build" --output-on-failure -j2

echo "== interface tests (Vitest)"
(cd "$root/ui" && TAVREL_CLOUD="$build/server/tavrel-cloud" npx vitest run)

echo "== end to end (Playwright, Chromium, tavrel-devhost)"
(cd "$root/ui" && TAVREL_DEVHOST="$build/app/tavrel-devhost" TAVREL_CLOUD="$build/server/tavrel-cloud" node --test --test-concurrency=1 e2e/)
