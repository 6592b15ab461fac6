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

#include "server/sqlite_statement.h"
#include "server/store/document.h"
#include "server/store/wal_checkpointer.h"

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
  static ApiResult<std::unique_ptr<DocumentStore>> open(const std::filesystem::path& file, Database database);

  const Database& database() const { return database_; }
  ~DocumentStore();

  DocumentRef get(const DocumentPath& path);
  // The documents of one collection under `parent` (segments of the parent
  // document, empty for the root), ordered by document key.
  std::vector<DocumentRef> list(const std::vector<std::string>& parent, const std::string& collection_id);

  // The written values move into the stored documents; a WriteCheck sees
  // each write's path, mask and transforms, not its fields.
  ApiResult<CommitResult> commit(std::vector<Write> writes, const WriteCheck& check);

  // Called after every commit that changed something, with its changes.
  void on_commit(std::function<void(const CommitResult&)> listener) { on_commit_ = std::move(listener); }

 private:
  DocumentStore(sqlite3* db, Database database) : db_(db), database_(std::move(database)), statements_(db) {}
  ApiStatus exec(const char* sql);
  // Runs a statement without results, such as BEGIN, kept prepared.
  ApiStatus run(const char* sql);
  ApiStatus move_to_rowid_table();
  ApiStatus move_to_large_pages();
  time::Instant next_commit_time();

  // The document as stored, from the cache or the database; `pending`
  // holds what the commit in progress has written so far.
  DocumentRef current(const DocumentPath& path, const std::unordered_map<std::string, DocumentRef>& pending);

  sqlite3* db_;
  Database database_;
  StatementCache statements_;
  // Every document read or written, with its fields' texts (and trees once
  // read): a write then costs no read of the stored row, and listeners get
  // the state for free. The records here are few and small enough to keep.
  std::unordered_map<std::string, DocumentRef> cache_;
  int64_t last_commit_micros_ = 0;
  std::function<void(const CommitResult&)> on_commit_;
  std::unique_ptr<WalCheckpointer> checkpointer_;
};

}  // namespace tavrel::cloud::store
