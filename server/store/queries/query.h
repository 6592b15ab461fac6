// Structured queries over one collection: equality filters joined by AND,
// ordering, offset and limit. Other query features are refused clearly
// rather than answered wrongly.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "server/store/engine/document_store.h"

namespace tavrel::cloud::store {

struct Query {
  std::vector<std::string> parent;  // segments of the parent document; empty for the root
  std::string collection_id;
  std::vector<std::pair<FieldPath, Json>> equal_filters;
  struct Order {
    FieldPath field;  // {"__name__"} orders by document name
    bool descending = false;
  };
  std::vector<Order> order_by;
  int offset = 0;
  std::optional<int> limit;
};

ApiResult<Query> parse_structured_query(const Json& structured_query, std::vector<std::string> parent);

// Whether a document belongs in the query's results, ignoring order and limit.
bool matches_filters(const Query& query, const Document& document);

std::vector<DocumentRef> run_query(DocumentStore& store, const Query& query);

}  // namespace tavrel::cloud::store
