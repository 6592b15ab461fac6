#include "server/api/endpoints.h"

namespace tavrel::cloud::api {

net::Reply get_document(Services& s, const net::Request& r, const Segments& segments) {
  auto caller = caller_of(s, r);
  if (!caller) return net::Response::error(caller.failure());
  auto path = store::DocumentPath::from_segments(segments);
  if (!path) return net::Response::error(path.failure());
  auto document = s.store.get(path.value());
  if (auto allowed = s.policy.can_read(caller.value(), path.value(), document.get()); !allowed)
    return net::Response::error(allowed.failure());
  if (!document)
    return net::Response::error(ApiError::not_found("Document \"" + s.database().name(path.value()) + "\" not found."));
  return json_text(store::to_json_text(*document, s.database()));
}

}  // namespace tavrel::cloud::api
