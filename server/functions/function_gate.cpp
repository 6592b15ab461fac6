#include "server/functions/function_gate.h"

#include "common/time/clock.h"
#include "server/base/json_text.h"

namespace tavrel::cloud::functions {

ApiResult<store::Json> FunctionGate::admit(const net::Request& request) {
  const int64_t now = time::now_seconds();
  if (per_client_.blocked(request.client_network, now))
    return ApiError::resource_exhausted("Too many requests; try again in a minute.");
  per_client_.record(request.client_network, now);
  if (request.body.size() > body_limit_)
    return ApiError::invalid_argument("The request is larger than " + std::to_string(body_limit_ / 1024) + " KiB.");
  store::Json body = read_json(request.body);
  if (!body.is_object()) return ApiError::invalid_argument("The request body must be a JSON object.");
  return body;
}

ApiStatus FunctionGate::admit_account(const std::string& uid) {
  const int64_t now = time::now_seconds();
  if (per_account_.blocked(uid, now))
    return ApiError::resource_exhausted("Too many requests from this account; try again in a minute.");
  per_account_.record(uid, now);
  return Done{};
}

std::string string_member(const store::Json& object, const char* name) {
  const auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace tavrel::cloud::functions
