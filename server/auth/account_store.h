// Accounts, refresh tokens and e-mail action codes, in SQLite. Used from
// worker threads: every call takes the store's lock.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "server/base/api_error.h"

namespace tavrel::cloud::auth {

struct Account {
  std::string uid;
  std::string email;
  std::string display_name;
  std::string password_hash;
  bool email_verified = false;
  bool disabled = false;
  int64_t created_at_ms = 0;
  int64_t last_login_at_ms = 0;
  int64_t password_updated_at_ms = 0;
};

enum class ActionKind { VerifyEmail, ResetPassword };

struct ActionCode {
  std::string uid;
  ActionKind kind;
  int64_t expires_at = 0;  // seconds
  bool used = false;
};

class AccountStore {
 public:
  static ApiResult<std::unique_ptr<AccountStore>> open(const std::filesystem::path& file);
  ~AccountStore();

  // Fails with EMAIL_EXISTS when the address (any case) has an account.
  ApiStatus create(const Account& account);
  std::optional<Account> by_email(const std::string& email);
  std::optional<Account> by_uid(const std::string& uid);
  void update(const Account& account);

  void add_refresh_token(const std::string& hash, const std::string& uid, int64_t auth_time);
  // The account and the sign-in time the token carries.
  std::optional<std::pair<std::string, int64_t>> refresh_token(const std::string& hash);
  void revoke_refresh_tokens(const std::string& uid);

  void add_action_code(const std::string& hash, const ActionCode& code);
  std::optional<ActionCode> action_code(const std::string& hash);
  void use_action_code(const std::string& hash);

 private:
  explicit AccountStore(sqlite3* db) : db_(db) {}
  std::mutex mutex_;
  sqlite3* db_;
};

}  // namespace tavrel::cloud::auth
