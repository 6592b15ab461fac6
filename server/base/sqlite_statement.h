// One prepared SQLite statement with bound parameters (never text pasted
// into SQL), finalized when it goes out of scope.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tavrel::cloud {

class Statement {
 public:
  Statement(sqlite3* db, const char* sql, unsigned flags = 0) {
    sqlite3_prepare_v3(db, sql, -1, flags, &stmt_, nullptr);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int i, const std::string& text) {
    sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // Without a copy: `text` must stay unchanged until the statement is done.
  Statement& bind_unowned(int i, std::string_view text) {
    sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    return *this;
  }
  Statement& bind(int i, int64_t n) {
    sqlite3_bind_int64(stmt_, i, n);
    return *this;
  }
  int step() { return sqlite3_step(stmt_); }
  std::string text(int column) const {
    auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
  }
  int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
  // Ready to run again, with no values bound.
  void reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Statements prepared once per connection and reused: preparing the same SQL
// at every write showed in profiles. `use` lends one out for a scope and
// resets it when the scope ends, so no read stays open. Clear it before the
// connection closes.
class StatementCache {
 public:
  explicit StatementCache(sqlite3* db) : db_(db) {}

  class Use {
   public:
    explicit Use(Statement& statement) : statement_(statement) {}
    ~Use() { statement_.reset(); }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    Statement* operator->() const { return &statement_; }
    Statement& operator*() const { return statement_; }

   private:
    Statement& statement_;
  };

  // `sql` is a literal: statements are kept by its address.
  Use use(const char* sql) {
    auto& statement = statements_[sql];
    if (!statement) statement = std::make_unique<Statement>(db_, sql, SQLITE_PREPARE_PERSISTENT);
    return Use(*statement);
  }
  void clear() { statements_.clear(); }

 private:
  sqlite3* db_;
  std::unordered_map<const char*, std::unique_ptr<Statement>> statements_;
};

}  // namespace tavrel::cloud
