#include "server/api/endpoints.h"
#include "server/api/write_json.h"

namespace tavrel::cloud::api {

// Deleting a document that does not exist succeeds, as in the public API;
// the document's sub-collections stay.
net::Reply delete_document(Services& s, const net::Request& r, const Segments& segments) {
  auto caller = caller_of(s, r);
  if (!caller) return net::Response::error(caller.failure());
  auto path = store::DocumentPath::from_segments(segments);
  if (!path) return net::Response::error(path.failure());
  auto precondition = precondition_from_params(r);
  if (!precondition) return net::Response::error(precondition.failure());
  store::Write write;
  write.kind = store::Write::Kind::Delete;
  write.path = path.value();
  write.precondition = precondition.value();
  auto result = commit_as(s, caller.value(), writes_of(std::move(write)));
  if (!result) return net::Response::error(result.failure());
  return net::Response::json(store::Json::object());
}

}  // namespace tavrel::cloud::api
