#include "server/auth/account_store.h"

#include "common/text/ascii.h"

#include "server/base/schema_steps.h"
#include "server/base/sqlite_statement.h"

namespace tavrel::cloud::auth {
namespace {

// The layout of the accounts file, step by step; a new layout is a new step
// at the end.
const SchemaStep kLayoutSteps[] = {
    // 1. Accounts, their refresh tokens (hashed) and e-mail action codes.
    {{"CREATE TABLE IF NOT EXISTS accounts (uid TEXT PRIMARY KEY, email TEXT NOT NULL, "
      "email_key TEXT NOT NULL UNIQUE, display_name TEXT NOT NULL DEFAULT '', password_hash TEXT NOT NULL, "
      "email_verified INTEGER NOT NULL DEFAULT 0, disabled INTEGER NOT NULL DEFAULT 0, "
      "created_at INTEGER NOT NULL, last_login_at INTEGER NOT NULL DEFAULT 0, "
      "password_updated_at INTEGER NOT NULL)",
      "CREATE TABLE IF NOT EXISTS refresh_tokens (hash TEXT PRIMARY KEY, uid TEXT NOT NULL, "
      "auth_time INTEGER NOT NULL)",
      "CREATE INDEX IF NOT EXISTS refresh_tokens_by_uid ON refresh_tokens(uid)",
      "CREATE TABLE IF NOT EXISTS action_codes (hash TEXT PRIMARY KEY, uid TEXT NOT NULL, kind INTEGER NOT NULL, "
      "expires_at INTEGER NOT NULL, used INTEGER NOT NULL DEFAULT 0)"}},
};

constexpr const char* kColumns =
    "uid, email, display_name, password_hash, email_verified, disabled, created_at, last_login_at, "
    "password_updated_at";

Account read_account(const Statement& row) {
  return {row.text(0),         row.text(1),    row.text(2),    row.text(3),   row.integer(4) != 0,
          row.integer(5) != 0, row.integer(6), row.integer(7), row.integer(8)};
}

}  // namespace

ApiResult<std::unique_ptr<AccountStore>> AccountStore::open(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) !=
      SQLITE_OK) {
    sqlite3_close(db);
    return ApiError::internal("cannot open " + file.string());
  }
  std::unique_ptr<AccountStore> store(new AccountStore(db));
  for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"}) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
      return ApiError::internal(std::string("cannot prepare the accounts database: ") + sqlite3_errmsg(db));
  }
  if (auto s = upgrade_schema(db, file.string(), kLayoutSteps); !s) return s.failure();
  return store;
}

AccountStore::~AccountStore() { sqlite3_close(db_); }

ApiStatus AccountStore::create(const Account& a) {
  std::lock_guard lock(mutex_);
  Statement insert(db_,
                   "INSERT INTO accounts (uid, email, email_key, display_name, password_hash, email_verified, "
                   "disabled, created_at, last_login_at, password_updated_at) VALUES (?,?,?,?,?,?,?,?,?,?)");
  insert.bind(1, a.uid)
      .bind(2, a.email)
      .bind(3, tavrel::text::ascii_lower(a.email))
      .bind(4, a.display_name)
      .bind(5, a.password_hash);
  insert.bind(6, int64_t{a.email_verified}).bind(7, int64_t{a.disabled}).bind(8, a.created_at_ms);
  insert.bind(9, a.last_login_at_ms).bind(10, a.password_updated_at_ms);
  const int result = insert.step();
  if (result == SQLITE_CONSTRAINT) return ApiError::invalid_argument("EMAIL_EXISTS");
  if (result != SQLITE_DONE) return ApiError::internal(sqlite3_errmsg(db_));
  return Done{};
}

std::optional<Account> AccountStore::by_email(const std::string& email) {
  std::lock_guard lock(mutex_);
  Statement row(db_, (std::string("SELECT ") + kColumns + " FROM accounts WHERE email_key = ?").c_str());
  row.bind(1, tavrel::text::ascii_lower(email));
  if (row.step() != SQLITE_ROW) return std::nullopt;
  return read_account(row);
}

std::optional<Account> AccountStore::by_uid(const std::string& uid) {
  std::lock_guard lock(mutex_);
  Statement row(db_, (std::string("SELECT ") + kColumns + " FROM accounts WHERE uid = ?").c_str());
  row.bind(1, uid);
  if (row.step() != SQLITE_ROW) return std::nullopt;
  return read_account(row);
}

void AccountStore::update(const Account& a) {
  std::lock_guard lock(mutex_);
  Statement row(db_,
                "UPDATE accounts SET display_name = ?, password_hash = ?, email_verified = ?, disabled = ?, "
                "last_login_at = ?, password_updated_at = ? WHERE uid = ?");
  row.bind(1, a.display_name).bind(2, a.password_hash).bind(3, int64_t{a.email_verified});
  row.bind(4, int64_t{a.disabled}).bind(5, a.last_login_at_ms).bind(6, a.password_updated_at_ms).bind(7, a.uid);
  row.step();
}

void AccountStore::add_refresh_token(const std::string& hash, const std::string& uid, int64_t auth_time) {
  std::lock_guard lock(mutex_);
  Statement row(db_, "INSERT INTO refresh_tokens (hash, uid, auth_time) VALUES (?, ?, ?)");
  row.bind(1, hash).bind(2, uid).bind(3, auth_time).step();
}

std::optional<std::pair<std::string, int64_t>> AccountStore::refresh_token(const std::string& hash) {
  std::lock_guard lock(mutex_);
  Statement row(db_, "SELECT uid, auth_time FROM refresh_tokens WHERE hash = ?");
  row.bind(1, hash);
  if (row.step() != SQLITE_ROW) return std::nullopt;
  return std::pair{row.text(0), row.integer(1)};
}

void AccountStore::revoke_refresh_tokens(const std::string& uid) {
  std::lock_guard lock(mutex_);
  Statement(db_, "DELETE FROM refresh_tokens WHERE uid = ?").bind(1, uid).step();
}

void AccountStore::add_action_code(const std::string& hash, const ActionCode& code) {
  std::lock_guard lock(mutex_);
  Statement row(db_, "INSERT INTO action_codes (hash, uid, kind, expires_at) VALUES (?, ?, ?, ?)");
  row.bind(1, hash).bind(2, code.uid).bind(3, static_cast<int64_t>(code.kind)).bind(4, code.expires_at).step();
}

std::optional<ActionCode> AccountStore::action_code(const std::string& hash) {
  std::lock_guard lock(mutex_);
  Statement row(db_, "SELECT uid, kind, expires_at, used FROM action_codes WHERE hash = ?");
  row.bind(1, hash);
  if (row.step() != SQLITE_ROW) return std::nullopt;
  return ActionCode{row.text(0), static_cast<ActionKind>(row.integer(1)), row.integer(2), row.integer(3) != 0};
}

void AccountStore::use_action_code(const std::string& hash) {
  std::lock_guard lock(mutex_);
  Statement(db_, "UPDATE action_codes SET used = 1 WHERE hash = ?").bind(1, hash).step();
}

}  // namespace tavrel::cloud::auth
