#include "server/api/endpoints.h"

namespace tavrel::cloud::api {

net::Reply batch_get(Services& s, const net::Request& r, const Segments&) {
  auto caller = caller_of(s, r);
  if (!caller) return net::Response::error(caller.failure());
  auto body = json_body(r);
  if (!body) return net::Response::error(body.failure());
  const store::Json names = body.value().value("documents", store::Json::array());
  if (!names.is_array() || names.empty())
    return net::Response::error(ApiError::invalid_argument("documents must name at least one document."));

  const std::string now = read_time();
  store::Json results = store::Json::array();
  for (const auto& name : names) {
    if (!name.is_string()) return net::Response::error(ApiError::invalid_argument("Document names are strings."));
    auto path = s.database().parse_name(name.get<std::string>());
    if (!path) return net::Response::error(path.failure());
    auto document = s.store.get(path.value());
    if (auto allowed = s.policy.can_read(caller.value(), path.value(), document.get()); !allowed)
      return net::Response::error(allowed.failure());
    if (document)
      results.push_back({{"found", store::to_json(*document, s.database())}, {"readTime", now}});
    else
      results.push_back({{"missing", s.database().name(path.value())}, {"readTime", now}});
  }
  return net::Response::json(results);
}

}  // namespace tavrel::cloud::api
