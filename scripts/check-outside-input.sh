#!/usr/bin/env bash
# Outside text (requests, stored mails, upstream answers, page calls) is read
# by the one bounded reader (common/json/reader.h), and no backtracking
# regular expression touches it: this names every other JSON parse and
# every std::regex in the C++ sources outside tests. A reviewed exception
# goes into the list below with its reason; one line of code each, so that
# a new parse in the same file is still named.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# file|code the line holds|why it may stay
allowed=(
  "common/json/reader.cpp|Json::parse(text, nullptr, /*allow_exceptions=*/false)|the bounded reader itself, behind its nesting bound"
  "server/base/json_text.cpp|parser.parse(text.data(), text.size())|the bounded reader's fast path: its tree stops at the bound"
  "server/api/document_body.cpp|parser.parse(body).get_object()|a record's fields read straight to stored text; trees only through parse_json"
  "server/api/commit_body.cpp|parser.parse(body).get(root)|a commit's writes read the same way"
  "server/store/engine/document_store.cpp|parser.parse(row).get(fields)|the store's own rows, written by this server"
  "server/store/engine/document_store.cpp|Json::parse(row)|the store's own rows, written by this server"
  "server/store/canonical/canonical_text.cpp|nlohmann::json::parse(canonical_text)|the store's own canonical text"
  "server/store/canonical/element_outline.cpp|nlohmann::json::parse(quoted)|one string of the store's own canonical text"
  "server/program/config.cpp|nlohmann::json::parse(in, nullptr, false)|the administrator's configuration file"
  "server/net/request_reader.h|Progress parse();|the HTTP request reader, not JSON"
  "server/net/request_reader.cpp|RequestReader::parse()|the HTTP request reader, not JSON"
  "server/net/request_reader.cpp|return parse();|the HTTP request reader, not JSON"
  "app/host/minisign.h|parse(std::string_view text)|a public key file, not JSON"
  "app/host/minisign.cpp|MinisignPublicKey::parse(|a public key file, not JSON"
  "app/host/updater.cpp|MinisignPublicKey::parse(|a public key file, not JSON"
  "server/net/client_network.cpp|std::optional<ip::address> parse(|a peer's socket address, not JSON"
  "server/net/client_network.cpp|const auto address = parse(text);|a peer's socket address, not JSON"
)

is_allowed() {
  local file=$1 text=$2 entry
  for entry in "${allowed[@]}"; do
    IFS='|' read -r allowed_file code _ <<<"$entry"
    [[ $file == "$allowed_file" && $text == *"$code"* ]] && return 0
  done
  return 1
}

# The sources, tracked or new; every file below the folders outside a checkout.
sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files --cached --others --exclude-standard -- 'app/*.cpp' 'app/*.h' 'server/*.cpp' 'server/*.h' \
      'common/*.cpp' 'common/*.h'
  else
    find app server common -name '*.cpp' -o -name '*.h'
  fi
}

found=0
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  text=${rest#*:}
  is_allowed "$file" "$text" && continue
  echo "$hit"
  found=1
done < <(sources | grep -vE '(_test\.cpp$|^server/testing/|^common/testing/|^app/probes/testing/|^app/smoke/)' |
  xargs grep -HnE '(\.|::|\b)parse\(|std::(w|s|c)?regex|<regex>|regex_(match|search|replace)' || true)

if [ "$found" -ne 0 ]; then
  echo "The lines above parse JSON outside the bounded reader (json::read in common/json/reader.h) or use" >&2
  echo "std::regex, which recurses per character: read with json::read, scan by hand (or use RE2)," >&2
  echo "or, once reviewed, add the line to the list in scripts/check-outside-input.sh with its reason." >&2
  exit 1
fi
