#include "server/api/endpoints.h"

#include "server/net/request_body.h"

namespace tavrel::cloud::api {

ApiResult<store::Json> json_body(const net::Request& r) { return net::json_object(r); }

ApiResult<store::CommitResult> commit_as(Services& s, const rules::Caller& caller, std::vector<store::Write> writes) {
  return s.store.commit(std::move(writes), [&](const store::Write& write, const store::Change& change) {
    return s.policy.can_write(caller, write, change);
  });
}

}  // namespace tavrel::cloud::api
