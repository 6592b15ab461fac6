#!/usr/bin/env bash
# The suites that take outside input (bad requests, the access policy,
# listeners, the command bridge, the rooms' relay, the fuzz corpus), run
# again on a build with AddressSanitizer and UndefinedBehaviorSanitizer: a
# finding ends the process under test and fails the suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
checked="${1:-$root/build}-checked"

cmake -S "$root" -B "$checked" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREL_SANITIZE=ON >/dev/null
cmake --build "$checked" --target tavrel-cloud cloud_api_tests cloud_net_tests cloud_room_tests bridge_tests \
  fuzz_http_request fuzz_json_body fuzz_structured_query fuzz_ps_output fuzz_page_call fuzz_relay_message
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
# The open-file-limit scenario counts the server's descriptors, which the
# sanitizers' runtime changes; it runs in the ordinary build.
ctest --test-dir "$checked" --output-on-failure -j2 -E 'AtTheOpenFileLimit' \
  -R '^(BadInput|AccessPolicy|Listen|ListenerLimits|RequestReader|ConnectionLimits|Transport|Dispatcher|PageChannel|CommandTable|Answer|VideoRooms|RelayLoad)\.|^fuzz_corpus_'
