// Request bodies read as JSON: the bounded reader, on the connection's
// thread where the route table says so, and the one refusal of a body that
// is not a JSON object.
#pragma once

#include <nlohmann/json.hpp>

#include "server/base/api_error.h"
#include "server/net/http.h"

namespace tavrel::cloud::net {

// How a route reads its body; every route says which in the route table.
enum class BodyReader {
  Json,         // a JSON object, through the bounded reader
  JsonOrEmpty,  // the same, an empty body being {}
  FormOrJson,   // a form (application/x-www-form-urlencoded), else as JsonOrEmpty
  Raw,          // the bytes as they came: the route reads none, or its own format
};

// Reads the body with the bounded reader into parsed_body, for the handler
// to take; never throws.
void read_json_body(Request& r);

// The body as a JSON object: the one parsed_body holds (taken out), else
// read now. An empty body is {} only when `empty_is_object`.
ApiResult<nlohmann::json> json_object(const Request& r, bool empty_is_object = false);

}  // namespace tavrel::cloud::net
