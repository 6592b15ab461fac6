// Pushes the new state of watched documents and queries after every commit
// that touches them. Nothing polls: the store calls in after each commit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "server/store/queries/query.h"

namespace tavrel::cloud::store {

class ChangeFeed {
 public:
  // Receives the full current state: the watched document (or nothing when
  // it does not exist), or the query's results.
  using Sink = std::function<void(const std::vector<DocumentRef>&)>;
  using Id = uint64_t;

  explicit ChangeFeed(DocumentStore& store);

  Id watch_document(const DocumentPath& path, Sink sink);
  Id watch_query(Query query, Sink sink);
  void stop(Id id);
  size_t size() const { return watches_.size(); }

 private:
  struct Watch {
    std::optional<Query> query;  // empty for a document watch
    std::string key;             // document key, or collection key for a query
    Sink sink;
    std::string last_results;  // what the query last gave, to skip unchanged results
  };
  void publish(const CommitResult& commit);

  DocumentStore& store_;
  Id next_id_ = 1;
  std::unordered_map<Id, Watch> watches_;
  std::unordered_multimap<std::string, Id> by_document_;
  std::unordered_multimap<std::string, Id> by_collection_;
};

}  // namespace tavrel::cloud::store
