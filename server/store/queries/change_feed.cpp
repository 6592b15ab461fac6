#include "server/store/queries/change_feed.h"

#include <set>

namespace tavrel::cloud::store {
namespace {

std::string collection_key(const std::vector<std::string>& parent, const std::string& collection_id) {
  return DocumentPath::join(parent) + "\n" + collection_id;
}

void erase_one(std::unordered_multimap<std::string, ChangeFeed::Id>& index, const std::string& key, ChangeFeed::Id id) {
  auto [begin, end] = index.equal_range(key);
  for (auto it = begin; it != end; ++it)
    if (it->second == id) {
      index.erase(it);
      return;
    }
}

}  // namespace

ChangeFeed::ChangeFeed(DocumentStore& store) : store_(store) {
  store_.on_commit([this](const CommitResult& commit) { publish(commit); });
}

ChangeFeed::Id ChangeFeed::watch_document(const DocumentPath& path, Sink sink) {
  const Id id = next_id_++;
  watches_.emplace(id, Watch{std::nullopt, path.key(), std::move(sink), {}});
  by_document_.emplace(path.key(), id);
  return id;
}

ChangeFeed::Id ChangeFeed::watch_query(Query query, Sink sink) {
  const Id id = next_id_++;
  const std::string key = collection_key(query.parent, query.collection_id);
  Watch watch{std::move(query), key, std::move(sink), {}};
  watch.last_results = versions_signature(run_query(store_, *watch.query));
  watches_.emplace(id, std::move(watch));
  by_collection_.emplace(key, id);
  return id;
}

void ChangeFeed::stop(Id id) {
  auto it = watches_.find(id);
  if (it == watches_.end()) return;
  erase_one(it->second.query ? by_collection_ : by_document_, it->second.key, id);
  watches_.erase(it);
}

void ChangeFeed::publish(const CommitResult& commit) {
  std::set<Id> document_watches, query_watches;
  std::unordered_map<Id, const Change*> latest;  // the last change per watched document
  for (const auto& change : commit.changes) {
    auto [db, de] = by_document_.equal_range(change.path.key());
    for (auto it = db; it != de; ++it) {
      document_watches.insert(it->second);
      latest[it->second] = &change;
    }
    auto [qb, qe] =
        by_collection_.equal_range(collection_key(change.path.parent_segments(), change.path.collection_id()));
    for (auto it = qb; it != qe; ++it) {
      // A document that is in the query's results neither before nor after
      // the change leaves them as they were.
      const Query& query = *watches_.at(it->second).query;
      if ((change.before && matches_filters(query, *change.before)) ||
          (change.after && matches_filters(query, *change.after)))
        query_watches.insert(it->second);
    }
  }
  // Every watcher of a document gets the same state.
  std::unordered_map<const Change*, std::vector<DocumentRef>> states;
  for (const auto& [id, change] : latest)
    if (auto& state = states[change]; state.empty() && change->after) state.push_back(change->after);
  // A sink may stop its own or another watch, so each is looked up again.
  for (Id id : document_watches) {
    auto it = watches_.find(id);
    if (it == watches_.end()) continue;
    auto sink = it->second.sink;  // the sink may stop this watch while it runs
    sink(states[latest[id]]);
  }
  for (Id id : query_watches) {
    auto it = watches_.find(id);
    if (it == watches_.end()) continue;
    std::vector<DocumentRef> results = run_query(store_, *it->second.query);
    std::string signature = versions_signature(results);
    if (signature == it->second.last_results) continue;
    it->second.last_results = std::move(signature);
    auto sink = it->second.sink;  // the sink may stop this watch while it runs
    sink(results);
  }
}

}  // namespace tavrel::cloud::store
