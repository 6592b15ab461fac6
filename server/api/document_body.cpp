#include "server/api/document_body.h"

#include "server/api/endpoints.h"
#include "server/api/write_json.h"

namespace tavrel::cloud::api {
namespace {

using PreparedFields = ApiResult<store::Fields>;

// A PATCH of a document or a POST creating one: both take the body for its
// fields only. Other POSTs under the same prefix end in ":verb".
bool is_document_write(const net::Request& r) {
  if (r.method != "PATCH" && r.method != "POST") return false;
  if (!r.path.starts_with("/v1/projects/")) return false;
  return r.method == "PATCH" || r.path.find(':', r.path.rfind('/')) == std::string::npos;
}

}  // namespace

void prepare_document_body(net::Request& r) {
  if (!r.parsed_body || !is_document_write(r)) return;
  try {
    PreparedFields fields = fields_of(std::move(*r.parsed_body));
    r.parsed_body.reset();
    r.prepared = std::move(fields);
  } catch (const std::exception&) {
    r.parsed_body.reset();  // the handler parses the text again and reports the error
    r.prepared.reset();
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
