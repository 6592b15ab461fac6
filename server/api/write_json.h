// Writes and preconditions as clients send them: commit bodies, and the
// query parameters of single-document requests.
#pragma once

#include "server/net/http.h"
#include "server/store/model/document.h"

namespace tavrel::cloud::api {

// One element of a commit's "writes".
ApiResult<store::Write> parse_write(store::Json json, const store::Database& database);
// currentDocument.exists / currentDocument.updateTime.
ApiResult<store::Precondition> precondition_from_params(const net::Request& request);
// Checked fields from a Document body ({"fields": …}; anything else ignored).
ApiResult<store::Fields> fields_of(store::Json document);
ApiResult<std::vector<store::FieldPath>> parse_field_paths(const std::vector<std::string>& texts);

}  // namespace tavrel::cloud::api
