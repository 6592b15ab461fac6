#include "server/api/services.h"

#include "common/text/ascii.h"

namespace tavrel::cloud::api {

ApiResult<rules::Caller> caller_of(Services& services, const net::Request& request) {
  if (auto key = request.param("key"); key && *key != services.api_key)
    return ApiError::invalid_argument("API key not valid. Please pass a valid API key.");
  rules::Caller caller;
  const auto authorization = request.header("authorization");
  if (!authorization) return caller;
  // Auth schemes are case-insensitive (RFC 9110 section 11.1).
  if (tavrel::text::ascii_lower(std::string_view(*authorization).substr(0, 7)) != "bearer ")
    return ApiError::unauthenticated("Request had invalid authentication credentials.");
  auto claims = services.tokens.verify(std::string_view(*authorization).substr(7), time::Instant::now().seconds);
  if (!claims) return claims.failure();
  caller.claims = std::move(claims).value();
  return caller;
}

std::string read_time() { return time::format_rfc3339(time::Instant::now()); }

}  // namespace tavrel::cloud::api
