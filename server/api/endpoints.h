// The document endpoints, one per file. `segments` are the decoded path
// segments after ".../documents".
#pragma once

#include <string>
#include <vector>

#include "server/api/services.h"

namespace tavrel::cloud::api {

using Segments = std::vector<std::string>;

net::Reply get_document(Services& s, const net::Request& r, const Segments& segments);
net::Reply patch_document(Services& s, const net::Request& r, const Segments& segments);
net::Reply delete_document(Services& s, const net::Request& r, const Segments& segments);
net::Reply create_document(Services& s, const net::Request& r, const Segments& segments);
net::Reply run_query(Services& s, const net::Request& r, const Segments& segments);
net::Reply batch_get(Services& s, const net::Request& r, const Segments& segments);
net::Reply commit(Services& s, const net::Request& r, const Segments& segments);

// The catalog of known tools; not under the documents API, so without segments.
net::Reply known_tools(Services& s, const net::Request& r);

// Parses the request body as JSON; anything but an object is refused.
ApiResult<store::Json> json_body(const net::Request& r);

// An answer whose JSON is already text, such as a stored document's.
inline net::Response json_text(std::string body) {
  return net::Response::text(200, std::move(body), "application/json; charset=UTF-8");
}

// One write as a commit's list, moved rather than copied: the fields of a
// large record are costly to copy.
inline std::vector<store::Write> writes_of(store::Write write) {
  std::vector<store::Write> writes;
  writes.push_back(std::move(write));
  return writes;
}

// Commits writes on behalf of `caller`, each checked by the access policy.
ApiResult<store::CommitResult> commit_as(Services& s, const rules::Caller& caller, std::vector<store::Write> writes);

}  // namespace tavrel::cloud::api
