#include "server/net/request_body.h"

#include <utility>

#include "common/json/reader.h"
#include "server/base/json_text.h"

namespace tavrel::cloud::net {
namespace {

using Json = nlohmann::json;

// The fast reader first; the library's, behind the nesting bound, when the
// fast one cannot tell.
Json read_body(std::string_view text) {
  if (auto fast = parse_json(text)) return std::move(*fast);
  return json::read(text);
}

}  // namespace

void read_json_body(Request& r) {
  if (!r.body.empty()) r.parsed_body = read_body(r.body);
}

ApiResult<Json> json_object(const Request& r, bool empty_is_object) {
  if (r.body.empty() && empty_is_object) return Json::object();
  Json body = r.parsed_body ? std::exchange(r.parsed_body, std::nullopt).value() : read_body(r.body);
  if (body.is_discarded()) {
    if (nests_too_deeply(r.body)) return ApiError::nested_too_deeply();
    return ApiError::invalid_argument("Invalid JSON payload received. The body is not valid JSON.");
  }
  if (!body.is_object()) return ApiError::invalid_argument("Invalid JSON payload received. Expected an object.");
  return body;
}

}  // namespace tavrel::cloud::net
