// Request bodies as the server reads them: the fast reader must agree with
// the JSON library whenever it answers, and typed values must either
// normalize or be refused, never crash. The fast path's fields must be the
// text the slow path gives.
#include <simdjson.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/base/json_text.h"
#include "server/store/canonical/canonical_text.h"
#include "server/store/model/values.h"

using tavrel::cloud::store::Json;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto fast = tavrel::cloud::parse_json(text);
  const Json slow = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (fast && (slow.is_discarded() || *fast != slow)) std::abort();
  if (slow.is_discarded() || !slow.is_object()) return 0;

  const auto normalized = tavrel::cloud::store::normalize_fields(slow);
  simdjson::dom::parser parser;
  simdjson::padded_string padded(text);
  simdjson::dom::element root;
  if (parser.parse(padded).get(root) != simdjson::SUCCESS) return 0;
  if (const auto texts = tavrel::cloud::store::canonical_field_texts(root)) {
    // What the fast way takes, the slow way takes too, to the same texts.
    if (!normalized.ok()) std::abort();
    if (texts->size() != normalized.value().size()) std::abort();
    for (const auto& [name, value] : normalized.value().items()) {
      const auto text = texts->find(name);
      if (text == texts->end() || text->second != tavrel::cloud::dump_json(value)) std::abort();
    }
  }
  return 0;
}
