#!/usr/bin/env bash
# The suites that take outside input (those with the CTest label
# outside_input: requests, stored mails, upstream answers, page calls, the
# fuzz corpus), run again on a build with AddressSanitizer and
# UndefinedBehaviorSanitizer: a finding ends the process under test and
# fails the suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
checked="${1:-$root/build}-checked"

cmake -S "$root" -B "$checked" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREL_SANITIZE=ON >/dev/null
cmake --build "$checked" --target outside_input_suites
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS="suppressions=$root/scripts/leak-suppressions.txt"
# The open-file-limit scenario counts the server's descriptors, which the
# sanitizers' runtime changes; it runs in the ordinary build.
ctest --test-dir "$checked" --output-on-failure -j2 -L '^outside_input$' -E 'AtTheOpenFileLimit'
