// What every hosted function does before its work: a rate limit per client
// address, and a body that is a JSON object of bounded size.
#pragma once

#include <string>

#include "server/auth/attempt_limiter.h"
#include "server/base/api_error.h"
#include "server/net/http.h"
#include "server/store/model/values.h"

namespace tavrel::cloud::functions {

class FunctionGate {
 public:
  FunctionGate(size_t calls_per_minute, size_t body_limit)
      : per_client_(calls_per_minute, 60), body_limit_(body_limit) {}

  ApiResult<store::Json> admit(const net::Request& request);

 private:
  auth::AttemptLimiter per_client_;
  size_t body_limit_;
};

// The string member `name`, or empty when it is missing or not a string.
std::string string_member(const store::Json& object, const char* name);

}  // namespace tavrel::cloud::functions
