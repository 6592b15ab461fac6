// The fields a document write brings, checked, normalized and serialized on
// the connection's thread: for a write of a large record that is a large
// part of what the thread running handlers would otherwise do (bench/RESULTS.md).
#pragma once

#include "server/net/http.h"
#include "server/store/model/fields.h"

namespace tavrel::cloud::api {

// Reads the JSON body of a document's PATCH or create (the routes say which).
// Never throws; what it cannot do is left to the handler.
void prepare_document_body(net::Request& request);

// The body's fields, as prepared or, when they were not, worked out now.
ApiResult<store::Fields> document_fields(const net::Request& request);

}  // namespace tavrel::cloud::api
