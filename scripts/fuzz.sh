#!/usr/bin/env bash
# Runs every fuzz target for a fixed number of executions (FUZZ_RUNS, per
# target) from its seed corpus in fuzz/corpus. New inputs libFuzzer finds go
# to the build folder, not into the tree; a crash leaves its input in
# <build>-fuzz/crashes and fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fuzz="${1:-$root/build}-fuzz"
runs="${FUZZ_RUNS:-100000}"
targets=(http_request json_body structured_query ps_output page_call relay_request function_body outbox accounts evidence_document relay_message known_tools)

"$root/scripts/install-packages.sh" clang libclang-rt-14-dev

CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREL_FUZZ=ON >/dev/null
cmake --build "$fuzz" --target "${targets[@]/#/fuzz_}"
mkdir -p "$fuzz/crashes"
export LSAN_OPTIONS="suppressions=$root/scripts/leak-suppressions.txt"
for t in "${targets[@]}"; do
  mkdir -p "$fuzz/corpus/$t"
  echo "== fuzz_$t: $runs executions"
  log="$fuzz/fuzz_$t.log"
  status=0
  "$fuzz/fuzz/fuzz_$t" -runs="$runs" -max_len=65536 -artifact_prefix="$fuzz/crashes/$t-" \
    "$fuzz/corpus/$t" "$root/fuzz/corpus/$t" >"$log" 2>&1 || status=$?
  grep -E '^(Done [0-9]+ runs|==[0-9]+==ERROR|SUMMARY)' "$log" || true
  [ "$status" -eq 0 ] || { echo "fuzz_$t found a fault (see $log); its input is in $fuzz/crashes"; exit 1; }
done
