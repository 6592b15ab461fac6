#include "server/api/endpoints.h"

namespace tavrel::cloud::api {

// The answer is a JSON array of results; with no documents it still holds
// one element carrying the read time, as the public API streams it.
net::Reply run_query(Services& s, const net::Request& r, const Segments& segments) {
  auto caller = caller_of(s, r);
  if (!caller) return net::Response::error(caller.failure());
  auto body = json_body(r);
  if (!body) return net::Response::error(body.failure());
  if (!body.value().contains("structuredQuery"))
    return net::Response::error(ApiError::invalid_argument("Only structuredQuery is supported."));
  auto query = store::parse_structured_query(body.value()["structuredQuery"], segments);
  if (!query) return net::Response::error(query.failure());
  s.policy.narrow_query(caller.value(), query.value());
  if (auto allowed = s.policy.can_query(caller.value(), query.value()); !allowed)
    return net::Response::error(allowed.failure());

  // From the stored texts, as batchGet answers.
  const std::string now = read_time();
  const std::string read_time_member = "\"readTime\":\"" + now + "\"}";
  std::string answer = "[";
  for (const auto& document : store::run_query(s.store, query.value())) {
    if (answer.size() > 1) answer += ',';
    answer += "{\"document\":";
    store::append_json_text(answer, *document, s.database());
    answer += ',' + read_time_member;
  }
  if (answer.size() == 1) answer += '{' + read_time_member;
  answer += ']';
  return json_text(std::move(answer));
}

}  // namespace tavrel::cloud::api
