#include "server/api/commit_body.h"
#include "server/api/endpoints.h"

namespace tavrel::cloud::api {

// All writes apply together or none does; each is checked by the access
// policy against the document as the earlier writes of the commit left it.
net::Reply commit(Services& s, const net::Request& r, const Segments&) {
  auto caller = caller_of(s, r);
  if (!caller) return net::Response::error(caller.failure());
  auto writes = commit_writes(r, s.database());
  if (!writes) return net::Response::error(writes.failure());
  auto result = commit_as(s, caller.value(), std::move(writes).value());
  if (!result) return net::Response::error(result.failure());

  const auto& committed = result.value();
  const std::string commit_time = time::format_rfc3339(committed.commit_time);
  store::Json write_results = store::Json::array();
  for (size_t i = 0; i < committed.changes.size(); ++i) {
    store::Json w = store::Json::object();
    if (committed.changes[i].after) w["updateTime"] = commit_time;
    if (!committed.transform_results[i].empty()) w["transformResults"] = committed.transform_results[i];
    write_results.push_back(std::move(w));
  }
  return net::Response::json({{"writeResults", write_results}, {"commitTime", commit_time}});
}

}  // namespace tavrel::cloud::api
