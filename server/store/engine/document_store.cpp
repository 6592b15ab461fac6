#include "server/store/engine/document_store.h"

#include <simdjson.h>

#include <algorithm>
#include <chrono>

#include "server/base/json_text.h"
#include "server/base/schema_steps.h"
#include "server/base/sqlite_statement.h"
#include "server/store/canonical/canonical_text.h"

namespace tavrel::cloud::store {
namespace {

// The layout of the data file, step by step; a step, once released, never
// changes: a new layout is a new step at the end.
const SchemaStep kLayoutSteps[] = {
    // 1. The documents, with a key per document and an index per collection.
    {{"CREATE TABLE IF NOT EXISTS documents ("
      "  key TEXT PRIMARY KEY, parent TEXT NOT NULL, collection TEXT NOT NULL,"
      "  fields TEXT NOT NULL, create_time INTEGER NOT NULL, update_time INTEGER NOT NULL) WITHOUT ROWID",
      "CREATE INDEX IF NOT EXISTS documents_in_collection ON documents(parent, collection, key)"}},
    // 2. An ordinary rowid table: in a WITHOUT ROWID table a record larger
    // than a page is read whole at every lookup of its key, and a write of a
    // large record cost about twice what it does here.
    {{"ALTER TABLE documents RENAME TO documents_before_rowid", "DROP INDEX IF EXISTS documents_in_collection",
      "CREATE TABLE documents ("
      "  key TEXT PRIMARY KEY, parent TEXT NOT NULL, collection TEXT NOT NULL,"
      "  fields TEXT NOT NULL, create_time INTEGER NOT NULL, update_time INTEGER NOT NULL)",
      "CREATE INDEX documents_in_collection ON documents(parent, collection, key)",
      "INSERT INTO documents (key, parent, collection, fields, create_time, update_time) "
      "SELECT key, parent, collection, fields, create_time, update_time FROM documents_before_rowid",
      "DROP TABLE documents_before_rowid"}},
    // 3. 64 KiB pages: a record of ~100 KB fills two pages instead of
    // twenty-five 4 KiB ones, and every write of it reads and writes pages
    // one system call each, so a write costs about a sixth less. The page
    // size of a file in WAL mode cannot change; VACUUM rewrites the file.
    {{"PRAGMA journal_mode=DELETE", "PRAGMA page_size=65536", "VACUUM", "PRAGMA journal_mode=WAL"},
     SchemaStep::Run::Alone},
};

std::string parent_key(const std::vector<std::string>& parent) { return DocumentPath::join(parent); }

// A large row is stored padded with spaces (JSON's own whitespace) to a
// whole number of blocks, so that one write after another keeps its size.
// SQLite then rewrites it in place, where a row of a new size had its
// overflow pages freed and taken again: far more log per write (bench/RESULTS.md).
constexpr size_t kRowBlock = 4096;

std::string padded_row(const Fields& fields) {
  std::string row;
  row.reserve(fields.canonical_text_size() + kRowBlock);
  fields.append_canonical_text(row);
  if (row.size() > kRowBlock) row.resize((row.size() + kRowBlock - 1) / kRowBlock * kRowBlock, ' ');
  return row;
}

// A row holds canonical fields, so most read back straight into their
// texts, with no trees: a start does not build the tree of every record.
Fields row_fields(const std::string& row) {
  thread_local simdjson::dom::parser parser;
  simdjson::dom::element fields;
  if (!parser.parse(row).get(fields))
    if (auto texts = canonical_field_texts(fields)) return Fields::from_canonical_texts(std::move(*texts));
  auto parsed = parse_json(row);
  return Fields::from_json(parsed ? std::move(*parsed) : Json::parse(row));
}

DocumentRef read_row(const Statement& row, const DocumentPath& path) {
  return std::make_shared<const Document>(Document{path, row_fields(row.text(1)),
                                                   time::Instant::from_micros(row.integer(2)),
                                                   time::Instant::from_micros(row.integer(3))});
}

ApiStatus check_precondition(const Precondition& p, const DocumentRef& before, const std::string& name) {
  if (p.exists == true && !before) return ApiError::not_found("No document to update: " + name);
  if (p.exists == false && before) return ApiError::already_exists("Document already exists: " + name);
  if (p.update_time) {
    if (!before) return ApiError::not_found("No document to update: " + name);
    if (before->update_time.micros() != p.update_time->micros())
      return ApiError::failed_precondition("the stored version (" + time::format_rfc3339(before->update_time) +
                                           ") does not match the required base version (" +
                                           time::format_rfc3339(*p.update_time) + ")");
  }
  return Done{};
}

// Appends the elements that the array does not hold yet, in order.
Json append_missing(const Json* current, const Json& elements) {
  Json values = Json::array();
  if (current && current->contains("arrayValue") && (*current)["arrayValue"].contains("values"))
    values = (*current)["arrayValue"]["values"];
  for (const auto& e : elements) {
    bool present = false;
    for (const auto& v : values)
      if (compare_values(v, e) == 0) present = true;
    if (!present) values.push_back(e);
  }
  return values.empty() ? Json{{"arrayValue", Json::object()}} : Json{{"arrayValue", {{"values", values}}}};
}

// The fields after an update: the stored ones that the update leaves alone
// stay shared with the version before.
Fields apply_update(Write& write, const DocumentRef& before, time::Instant commit_time,
                    std::vector<Json>& transform_results) {
  FieldsEditor editor(!write.mask ? std::move(write.fields) : before ? before->fields : Fields{});
  if (write.mask) {
    // A field the mask names whole is taken as written, shared and already
    // serialized; paths into a field change a copy of it.
    for (const auto& path : *write.mask)
      if (path.size() == 1) {
        const FieldRef* written = write.fields.find_ref(path.front());
        editor.put(path.front(), written ? *written : nullptr);
      }
    for (const auto& path : *write.mask) {
      if (path.size() == 1) continue;
      Json& fields = editor.edit(path.front());
      if (const Json* value = find_field(write.fields, path))
        set_field(fields, path, *value);
      else
        delete_field(fields, path);
    }
  }
  for (const auto& t : write.transforms) {
    Json& fields = editor.edit(t.path.front());
    if (t.kind == FieldTransform::Kind::RequestTime) {
      set_field(fields, t.path, timestamp_value(commit_time));
      transform_results.push_back(timestamp_value(commit_time));
    } else {
      set_field(fields, t.path, append_missing(find_field(fields, t.path), t.elements));
      transform_results.push_back(Json{{"nullValue", nullptr}});
    }
  }
  // The stored fields, the written values and the transforms' values are
  // each canonical already, so the merge is too.
  return std::move(editor).finish();
}

}  // namespace

ApiResult<std::unique_ptr<DocumentStore>> DocumentStore::open(const std::filesystem::path& file, Database database,
                                                              StoreOptions options) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return ApiError::internal("cannot open " + file.string() + ": " + message);
  }
  std::unique_ptr<DocumentStore> store(new DocumentStore(db, std::move(database), std::move(options)));
  // WAL with synchronous=NORMAL: a commit is in the log, in the operating
  // system's hands, before it is acknowledged, so it survives a crash of this
  // process; only a crash of the machine itself may lose the last commits.
  for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA busy_timeout=5000",
                          "PRAGMA wal_autocheckpoint=0"}) {
    if (auto s = store->exec(sql); !s) return s.failure();
  }
  if (auto s = upgrade_schema(db, file.string(), kLayoutSteps); !s) return s.failure();
  Statement latest(db, "SELECT MAX(update_time) FROM documents");
  if (latest.step() == SQLITE_ROW) store->last_commit_micros_ = latest.integer(0);
  if (auto s = store->load_usage(); !s) return s.failure();
  store->checkpointer_ = WalCheckpointer::start(file);
  if (!store->checkpointer_) return ApiError::internal("cannot open " + file.string() + " a second time");
  return store;
}

DocumentStore::~DocumentStore() {
  checkpointer_.reset();  // its last round copies what the log still holds
  statements_.clear();
  sqlite3_close(db_);
}

// The running totals start from the stored rows, read once by SQLite itself:
// no record's tree is built for it.
ApiStatus DocumentStore::load_usage() {
  Statement rows(db_,
                 "SELECT key, json_extract(fields, ?), length(CAST(fields AS BLOB)) FROM documents "
                 "WHERE parent = '' AND collection = ?");
  rows.bind(1, "$.\"" + options_.owner_field + "\".stringValue").bind(2, options_.owned_collection);
  int status;
  while ((status = rows.step()) == SQLITE_ROW) {
    const std::string owner = rows.text(1);
    if (!owner.empty()) usage_.restore(rows.text(0), {owner, static_cast<size_t>(rows.integer(2))});
  }
  if (status != SQLITE_DONE) return ApiError::internal(std::string("storage failed: ") + sqlite3_errmsg(db_));
  return Done{};
}

AccountUsage::Charge DocumentStore::charge_of(const DocumentPath& path, const DocumentRef& document,
                                              size_t row_bytes) const {
  if (!document || !path.parent_segments().empty() || path.collection_id() != options_.owned_collection) return {};
  const Json* owner = document->fields.find(options_.owner_field);
  if (!owner) return {};
  const auto text = owner->find("stringValue");
  if (text == owner->end() || !text->is_string()) return {};
  return {text->get<std::string>(), row_bytes};
}

ApiStatus DocumentStore::exec(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message ? message : "unknown error";
    sqlite3_free(message);
    return ApiError::internal("storage failed: " + text);
  }
  return Done{};
}

ApiStatus DocumentStore::run(const char* sql) {
  auto statement = statements_.use(sql);
  if (statement->step() != SQLITE_DONE)
    return ApiError::internal(std::string("storage failed: ") + sqlite3_errmsg(db_));
  return Done{};
}

time::Instant DocumentStore::next_commit_time() {
  // Strictly increasing, so an update time names exactly one version.
  const int64_t now = time::Instant::now().micros();
  last_commit_micros_ = std::max(now, last_commit_micros_ + 1);
  return time::Instant::from_micros(last_commit_micros_);
}

DocumentRef DocumentStore::get(const DocumentPath& path) { return current(path, {}); }

DocumentRef DocumentStore::current(const DocumentPath& path,
                                   const std::unordered_map<std::string, DocumentRef>& pending) {
  const std::string key = path.key();
  if (auto it = pending.find(key); it != pending.end()) return it->second;
  if (auto cached = cache_.use(key)) return cached;
  auto row = statements_.use("SELECT key, fields, create_time, update_time FROM documents WHERE key = ?");
  row->bind(1, key);
  if (row->step() != SQLITE_ROW) return nullptr;
  DocumentRef document = read_row(*row, path);
  cache_.put(key, document);
  return document;
}

std::vector<DocumentRef> DocumentStore::list(const std::vector<std::string>& parent, const std::string& collection_id) {
  Statement rows(db_,
                 "SELECT key, fields, create_time, update_time FROM documents "
                 "WHERE parent = ? AND collection = ? ORDER BY key");
  rows.bind(1, parent_key(parent)).bind(2, collection_id);
  std::vector<DocumentRef> documents;
  while (rows.step() == SQLITE_ROW) {
    const std::string key = rows.text(0);
    if (auto cached = cache_.peek(key)) {
      documents.push_back(std::move(cached));
      continue;
    }
    auto path = DocumentPath::from_segments(DocumentPath::split(key));
    if (path) documents.push_back(read_row(rows, path.value()));
  }
  return documents;
}

ApiResult<CommitResult> DocumentStore::commit(std::vector<Write> writes, const WriteCheck& check) {
  if (auto s = run("BEGIN IMMEDIATE"); !s) return s.failure();
  CommitResult result{next_commit_time(), {}, {}};
  std::unordered_map<std::string, DocumentRef> pending;
  std::vector<std::pair<std::string, AccountUsage::Charge>> charged_before;  // to restore on rollback
  auto fail = [&](ApiError error) -> ApiResult<CommitResult> {
    (void)run("ROLLBACK");  // the error being reported matters more than a failed rollback
    for (auto it = charged_before.rbegin(); it != charged_before.rend(); ++it)
      usage_.restore(it->first, std::move(it->second));
    return error;
  };

  for (Write& write : writes) {
    Change change{write.path, current(write.path, pending), nullptr};
    const std::string name = write.path.key();
    if (auto s = check_precondition(write.precondition, change.before, database_.name(write.path)); !s)
      return fail(s.failure());

    std::vector<Json> transform_results;
    if (write.kind == Write::Kind::Update) {
      Fields fields = apply_update(write, change.before, result.commit_time, transform_results);
      change.after = std::make_shared<const Document>(
          Document{write.path, std::move(fields), change.before ? change.before->create_time : result.commit_time,
                   result.commit_time});
    }
    if (check) {
      if (auto s = check(write, change); !s) return fail(s.failure());
    }

    const std::string row = change.after ? padded_row(change.after->fields) : std::string();
    if (change.before || change.after) {
      auto charged = usage_.charge(name, charge_of(write.path, change.after, row.size()));
      if (!charged) return fail(charged.failure());
      charged_before.emplace_back(name, std::move(charged).value());
    }

    if (change.after) {
      auto upsert = statements_.use(
          "INSERT INTO documents (key, parent, collection, fields, create_time, update_time) "
          "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT(key) DO UPDATE SET "
          "fields = excluded.fields, update_time = excluded.update_time");
      upsert->bind(1, name)
          .bind(2, parent_key(write.path.parent_segments()))
          .bind(3, write.path.collection_id())
          .bind_unowned(4, row)
          .bind(5, change.after->create_time.micros())
          .bind(6, change.after->update_time.micros());
      if (upsert->step() != SQLITE_DONE)
        return fail(ApiError::internal(std::string("storage failed: ") + sqlite3_errmsg(db_)));
    } else if (change.before) {
      auto remove = statements_.use("DELETE FROM documents WHERE key = ?");
      remove->bind(1, name);
      if (remove->step() != SQLITE_DONE)
        return fail(ApiError::internal(std::string("storage failed: ") + sqlite3_errmsg(db_)));
    }
    pending[name] = change.after;
    result.changes.push_back(std::move(change));
    result.transform_results.push_back(std::move(transform_results));
  }
  if (auto s = run("COMMIT"); !s) return fail(s.failure());
  checkpointer_->nudge();
  for (auto& [key, document] : pending) {
    if (document)
      cache_.put(key, std::move(document));
    else
      cache_.erase(key);
  }
  for (const auto& listener : on_commit_) listener(result);
  return result;
}

}  // namespace tavrel::cloud::store
