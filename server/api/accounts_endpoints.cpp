// The accounts endpoints. Each runs off the thread that runs handlers: password
// hashing takes tens of milliseconds by design. Sign-ups hash only when no
// existing user's sign-in waits, and mail goes out with the other calls to
// outside servers.
#include "server/api/accounts_endpoints.h"

#include "server/base/json_text.h"

namespace tavrel::cloud::api {
namespace {

// Form bodies (the token endpoint) and JSON bodies alike, as one object.
ApiResult<store::Json> request_fields(const net::Request& r) {
  const std::string type = r.header("content-type").value_or("");
  if (type.starts_with("application/x-www-form-urlencoded")) {
    store::Json fields = store::Json::object();
    std::string_view body = r.body;
    while (!body.empty()) {
      const size_t amp = body.find('&');
      const std::string_view pair = body.substr(0, amp);
      body = amp == std::string_view::npos ? std::string_view{} : body.substr(amp + 1);
      const size_t eq = pair.find('=');
      if (eq == std::string_view::npos) continue;
      fields[net::percent_decode(pair.substr(0, eq), true)] = net::percent_decode(pair.substr(eq + 1), true);
    }
    for (const auto& [k, v] : r.query)
      if (k != "key" && !fields.contains(k)) fields[k] = v;
    return fields;
  }
  if (r.body.empty()) return store::Json::object();
  // Parsed already on the connection's thread when it is a JSON object.
  store::Json body = r.parsed_body ? std::exchange(r.parsed_body, std::nullopt).value() : read_json(r.body);
  if (!body.is_object()) return ApiError::invalid_argument("Invalid JSON payload received.");
  return body;
}

ApiStatus check_api_key(const Services& s, const net::Request& r) {
  const auto key = r.param("key");
  if (!key) return ApiError::permission_denied("The request is missing a valid API key.");
  if (*key != s.api_key) return ApiError::invalid_argument("API key not valid. Please pass a valid API key.");
  return Done{};
}

// One accounts operation: the API key is checked at once, the work itself
// happens on a worker thread.
using Operation = std::function<ApiResult<store::Json>(auth::Accounts&, const store::Json&, const std::string&)>;

net::Reply run(Services& s, const net::Request& r, Operation operation, net::WorkKind kind = net::WorkKind::Accounts) {
  if (auto key = check_api_key(s, r); !key) return net::Response::error(key.failure());
  auto fields = request_fields(r);
  if (!fields) return net::Response::error(fields.failure());
  return net::DeferredReply{[&accounts = s.accounts, operation = std::move(operation), body = std::move(fields).value(),
                             client = r.client_network]() {
                              auto answer = operation(accounts, body, client);
                              return answer ? net::Response::json(answer.value())
                                            : net::Response::error(answer.failure());
                            },
                            {},
                            kind};
}

}  // namespace

net::Reply sign_up(Services& s, const net::Request& r) {
  if (auto key = check_api_key(s, r); !key) return net::Response::error(key.failure());
  if (auto admitted = s.accounts.admit_sign_up(r.client_network); !admitted)
    return net::Response::error(admitted.failure());
  return run(
      s, r, [](auth::Accounts& a, const store::Json& b, const std::string&) { return a.sign_up(b); },
      net::WorkKind::NewAccounts);
}
net::Reply sign_in_with_password(Services& s, const net::Request& r) {
  return run(s, r, [](auth::Accounts& a, const store::Json& b, const std::string& c) { return a.sign_in(b, c); });
}
net::Reply send_oob_code(Services& s, const net::Request& r) {
  return run(
      s, r, [](auth::Accounts& a, const store::Json& b, const std::string& c) { return a.send_oob_code(b, c); },
      net::WorkKind::Outbound);
}
net::Reply update_account(Services& s, const net::Request& r) {
  return run(s, r, [](auth::Accounts& a, const store::Json& b, const std::string&) { return a.update(b); });
}
net::Reply reset_password(Services& s, const net::Request& r) {
  return run(s, r, [](auth::Accounts& a, const store::Json& b, const std::string&) { return a.reset_password(b); });
}
net::Reply lookup_account(Services& s, const net::Request& r) {
  return run(s, r, [](auth::Accounts& a, const store::Json& b, const std::string&) { return a.lookup(b); });
}
net::Reply refresh_token(Services& s, const net::Request& r) {
  return run(s, r, [](auth::Accounts& a, const store::Json& b, const std::string&) { return a.refresh(b); });
}

}  // namespace tavrel::cloud::api
