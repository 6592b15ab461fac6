#include "server/api/document_body.h"

#include <simdjson.h>

#include "server/api/endpoints.h"
#include "server/api/write_json.h"
#include "server/base/json_text.h"
#include "server/store/canonical/canonical_text.h"

namespace tavrel::cloud::api {
namespace {

using PreparedFields = ApiResult<store::Fields>;

// The fields straight from the fast reader's document to their canonical
// texts, with no tree in between, when every value is of a usual kind and
// spelling; nothing otherwise.
std::optional<store::Fields> fields_as_texts(const std::string& body) {
  thread_local simdjson::dom::parser parser;
  simdjson::dom::object document;
  if (parser.parse(body).get_object().get(document)) return std::nullopt;
  std::optional<simdjson::dom::element> fields;
  for (simdjson::dom::key_value_pair member : document) {
    if (member.key != "fields") continue;
    if (fields) return std::nullopt;  // the library keeps the last of repeated names
    fields = member.value;
  }
  if (!fields) return store::Fields{};
  auto texts = store::canonical_field_texts(*fields);
  if (!texts) return std::nullopt;
  return store::Fields::from_canonical_texts(std::move(*texts));
}

}  // namespace

void prepare_document_body(net::Request& r) {
  try {
    if (auto fields = fields_as_texts(r.body)) {
      r.prepared = PreparedFields(std::move(*fields));
      return;
    }
    const size_t first = r.body.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || r.body[first] != '{') return;
    if (auto body = parse_json(r.body)) r.prepared = fields_of(std::move(*body));
  } catch (const std::exception&) {
    r.prepared.reset();  // the handler parses the text again and reports the error
  }
}

ApiResult<store::Fields> document_fields(const net::Request& r) {
  if (auto* prepared = std::any_cast<PreparedFields>(&r.prepared)) {
    PreparedFields fields = std::move(*prepared);
    r.prepared.reset();
    return fields;
  }
  auto body = json_body(r);
  if (!body) return body.failure();
  return fields_of(std::move(body).value());
}

}  // namespace tavrel::cloud::api
