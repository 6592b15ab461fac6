// What every hosted function does before its work: a rate limit per client
// network, and a body that is a JSON object of bounded size. A function
// that knows its caller's account limits that as well, so that one account
// calling from many addresses gains nothing.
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
      : per_client_(calls_per_minute, 60), per_account_(calls_per_minute, 60), body_limit_(body_limit) {}

  ApiResult<store::Json> admit(const net::Request& request);
  ApiStatus admit_account(const std::string& uid);

 private:
  auth::AttemptLimiter per_client_;
  auth::AttemptLimiter per_account_;
  size_t body_limit_;
};

// The string member `name`, or empty when it is missing or not a string.
std::string string_member(const store::Json& object, const char* name);

}  // namespace tavrel::cloud::functions
