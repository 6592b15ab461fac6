#include "server/api/endpoints.h"

#include "server/base/json_text.h"

namespace tavrel::cloud::api {

ApiResult<store::Json> json_body(const net::Request& r) {
  // The fast reader on the connection's thread read no body deeper than the
  // bound; one it left is checked before the library builds its tree.
  if (!r.parsed_body && nests_too_deeply(r.body)) return store::nested_too_deeply();
  store::Json body = r.parsed_body ? std::exchange(r.parsed_body, std::nullopt).value()
                                   : store::Json::parse(r.body, nullptr, /*allow_exceptions=*/false);
  if (body.is_discarded())
    return ApiError::invalid_argument("Invalid JSON payload received. The body is not valid JSON.");
  if (!body.is_object()) return ApiError::invalid_argument("Invalid JSON payload received. Expected an object.");
  return body;
}

ApiResult<store::CommitResult> commit_as(Services& s, const rules::Caller& caller, std::vector<store::Write> writes) {
  return s.store.commit(std::move(writes), [&](const store::Write& write, const store::Change& change) {
    return s.policy.can_write(caller, write, change);
  });
}

}  // namespace tavrel::cloud::api
