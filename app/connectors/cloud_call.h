// A connector's one request, with how its outcome reads. Connectors only
// build calls: the bridge sends them all on one transfer loop, so that no
// thread waits on a peer; perform() sends one and waits, for tests and
// tools.
#pragma once

#include <functional>
#include <string>

#include "common/http/http_client.h"
#include "common/text/utf8.h"

namespace tavrel::connectors {

template <class T>
struct CloudCall {
  http::Request request;
  std::function<Result<T>(const Result<http::Response>&)> read;
};

template <class T>
Result<T> perform(const CloudCall<T>& call) {
  return call.read(http::send(call.request));
}

template <class T>
Result<T> perform(const Result<CloudCall<T>>& call) {
  if (!call) return Error{call.error()};
  return perform(call.value());
}

// Texts from outside (a peer's body, a client's or a parser's description)
// go into error texts the page shows: broken UTF-8 sequences become U+FFFD.
inline std::string outside_text(std::string_view bytes) { return text::decode_utf8_lossy(bytes); }

// An answer's body read as text; one that broke off cannot be read.
inline std::string body_text(const http::Response& response) {
  return response.body_error.empty() ? outside_text(response.body) : "Unknown error";
}

inline bool is_success(const http::Response& response) { return response.status >= 200 && response.status <= 299; }

}  // namespace tavrel::connectors
