#include "server/api/endpoints.h"
#include "server/base/json_text.h"

namespace tavrel::cloud::api {

net::Reply batch_get(Services& s, const net::Request& r, const Segments&) {
  auto caller = caller_of(s, r);
  if (!caller) return net::Response::error(caller.failure());
  auto body = json_body(r);
  if (!body) return net::Response::error(body.failure());
  const store::Json names = body.value().value("documents", store::Json::array());
  if (!names.is_array() || names.empty())
    return net::Response::error(ApiError::invalid_argument("documents must name at least one document."));

  // The answer is put together from the stored texts: a tree of a large
  // record would cost more than the read itself, and it would stay cached
  // beside the record's text.
  const std::string now = read_time();
  std::string answer = "[";
  for (const auto& name : names) {
    if (!name.is_string()) return net::Response::error(ApiError::invalid_argument("Document names are strings."));
    auto path = s.database().parse_name(name.get<std::string>());
    if (!path) return net::Response::error(path.failure());
    auto document = s.store.get(path.value());
    if (auto allowed = s.policy.can_read(caller.value(), path.value(), document.get()); !allowed)
      return net::Response::error(allowed.failure());
    if (answer.size() > 1) answer += ',';
    if (document) {
      answer += "{\"found\":";
      store::append_json_text(answer, *document, s.database());
    } else {
      answer += "{\"missing\":";
      append_json_string(answer, s.database().name(path.value()));
    }
    answer += ",\"readTime\":\"" + now + "\"}";
  }
  answer += ']';
  return json_text(std::move(answer));
}

}  // namespace tavrel::cloud::api
