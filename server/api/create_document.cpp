#include "server/api/document_body.h"
#include "server/api/endpoints.h"
#include "server/api/write_json.h"

namespace tavrel::cloud::api {
net::Reply create_document(Services& s, const net::Request& r, const Segments& segments) {
  auto caller = caller_of(s, r);
  if (!caller) return net::Response::error(caller.failure());
  auto fields = document_fields(r);
  if (!fields) return net::Response::error(fields.failure());

  Segments document_segments = segments;
  const auto id = r.param("documentId");
  document_segments.push_back(id && !id->empty() ? *id : store::automatic_id());
  auto path = store::DocumentPath::from_segments(document_segments);
  if (!path) return net::Response::error(path.failure());

  store::Write write;
  write.path = path.value();
  write.fields = std::move(fields).value();
  write.precondition.exists = false;
  auto result = commit_as(s, caller.value(), writes_of(std::move(write)));
  if (!result) return net::Response::error(result.failure());
  return json_text(store::to_json_text(*result.value().changes.front().after, s.database()));
}

}  // namespace tavrel::cloud::api
