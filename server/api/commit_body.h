// A commit's writes, read on the connection's thread: each update's fields
// straight to their canonical texts, as a document's PATCH reads them, and
// the rest of each write (name, mask, precondition, transforms: small) as
// a tree. A commit rewriting a large record then builds no tree of it.
#pragma once

#include <vector>

#include "server/net/http.h"
#include "server/store/model/document.h"

namespace tavrel::cloud::api {

// Reads a commit's body when every write is of the usual shape; leaves any
// other body to the handler, which reads it as a tree and says what is
// wrong. Never throws.
void prepare_commit_body(net::Request& request);

// The commit's writes, as prepared or, when they were not, read now.
ApiResult<std::vector<store::Write>> commit_writes(const net::Request& request, const store::Database& database);

}  // namespace tavrel::cloud::api
