// The documents, kept in SQLite. Every commit is one SQLite transaction:
// all of its writes apply or none does.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/base/sqlite_statement.h"
#include "server/store/engine/account_usage.h"
#include "server/store/engine/document_cache.h"
#include "server/store/engine/store_options.h"
#include "server/store/engine/wal_checkpointer.h"
#include "server/store/model/document.h"

namespace tavrel::cloud::store {

// What one write did to one document; `before`/`after` are empty when the
// document did not exist before or was deleted.
struct Change {
  DocumentPath path;
  DocumentRef before;
  DocumentRef after;
};

struct CommitResult {
  time::Instant commit_time;
  std::vector<Change> changes;                       // one per write, in order
  std::vector<std::vector<Json>> transform_results;  // per write, per transform
};

// Decides whether one write may happen, seeing the document before and
// after it; called inside the commit, before anything is stored.
using WriteCheck = std::function<ApiStatus(const Write&, const Change&)>;

class DocumentStore {
 public:
  static ApiResult<std::unique_ptr<DocumentStore>> open(const std::filesystem::path& file, Database database,
                                                        StoreOptions options = {});

  const Database& database() const { return database_; }
  ~DocumentStore();

  DocumentRef get(const DocumentPath& path);
  // The documents of one collection under `parent` (segments of the parent
  // document, empty for the root), ordered by document key.
  std::vector<DocumentRef> list(const std::vector<std::string>& parent, const std::string& collection_id);

  // The written values move into the stored documents; a WriteCheck sees
  // each write's path, mask and transforms, not its fields.
  ApiResult<CommitResult> commit(std::vector<Write> writes, const WriteCheck& check);

  size_t cached_bytes() const { return cache_.bytes(); }
  // What the records charged to `owner` take in storage.
  size_t account_bytes(const std::string& owner) const { return usage_.used(owner); }

  // Called after every commit that changed something, with its changes;
  // listeners are called in the order they were added.
  void on_commit(std::function<void(const CommitResult&)> listener) { on_commit_.push_back(std::move(listener)); }

 private:
  DocumentStore(sqlite3* db, Database database, StoreOptions options)
      : db_(db),
        database_(std::move(database)),
        options_(std::move(options)),
        statements_(db),
        cache_(options_.cache_bytes),
        usage_(options_.account_quota_bytes) {}
  ApiStatus exec(const char* sql);
  // Runs a statement without results, such as BEGIN, kept prepared.
  ApiStatus run(const char* sql);
  time::Instant next_commit_time();
  ApiStatus load_usage();
  // What a version of the document at `path` (empty: none) is charged,
  // stored as `row_bytes`.
  AccountUsage::Charge charge_of(const DocumentPath& path, const DocumentRef& document, size_t row_bytes) const;

  // The document as stored, from the cache or the database; `pending`
  // holds what the commit in progress has written so far.
  DocumentRef current(const DocumentPath& path, const std::unordered_map<std::string, DocumentRef>& pending);

  sqlite3* db_;
  Database database_;
  StoreOptions options_;
  StatementCache statements_;
  DocumentCache cache_;
  AccountUsage usage_;
  int64_t last_commit_micros_ = 0;
  std::vector<std::function<void(const CommitResult&)>> on_commit_;
  std::unique_ptr<WalCheckpointer> checkpointer_;
};

}  // namespace tavrel::cloud::store
