#include "server/auth/account_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace tavrel::cloud::auth {
namespace {

class AccountStoreTest : public testing::Test {
 protected:
  void SetUp() override { remove_file(); }
  void TearDown() override { remove_file(); }
  void remove_file() {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file_ + suffix);
  }
  void exec_all(std::initializer_list<std::string> statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    for (const auto& sql : statements)
      ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
  }
  int64_t user_version() {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_step(statement), SQLITE_ROW);
    const int64_t version = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return version;
  }

  const std::string file_ = testing::TempDir() + "accounts_test_" + std::to_string(getpid()) + ".sqlite3";
};

// The only layout written before layouts were numbered, with one account.
TEST_F(AccountStoreTest, KeepsTheAccountsOfTheEarlierUnnumberedLayout) {
  exec_all(
      {"CREATE TABLE accounts (uid TEXT PRIMARY KEY, email TEXT NOT NULL, email_key TEXT NOT NULL UNIQUE, "
       "display_name TEXT NOT NULL DEFAULT '', password_hash TEXT NOT NULL, email_verified INTEGER NOT NULL "
       "DEFAULT 0, disabled INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL, last_login_at INTEGER NOT "
       "NULL DEFAULT 0, password_updated_at INTEGER NOT NULL)",
       "CREATE TABLE refresh_tokens (hash TEXT PRIMARY KEY, uid TEXT NOT NULL, auth_time INTEGER NOT NULL)",
       "CREATE INDEX refresh_tokens_by_uid ON refresh_tokens(uid)",
       "CREATE TABLE action_codes (hash TEXT PRIMARY KEY, uid TEXT NOT NULL, kind INTEGER NOT NULL, "
       "expires_at INTEGER NOT NULL, used INTEGER NOT NULL DEFAULT 0)",
       "INSERT INTO accounts (uid, email, email_key, password_hash, created_at, password_updated_at) "
       "VALUES ('u1', 'Ada@example.com', 'ada@example.com', 'hash', 5, 5)",
       "INSERT INTO refresh_tokens VALUES ('t', 'u1', 7)"});
  {
    auto store = AccountStore::open(file_);
    ASSERT_TRUE(store) << store.failure().message;
    const auto account = store.value()->by_email("ada@example.com");
    ASSERT_TRUE(account);
    EXPECT_EQ(account->uid, "u1");
    const auto token = store.value()->refresh_token("t");
    ASSERT_TRUE(token);
    EXPECT_EQ(token->first, "u1");
  }
  const int64_t upgraded = user_version();
  remove_file();
  ASSERT_TRUE(AccountStore::open(file_));
  EXPECT_GT(user_version(), 0);  // a fresh file has been through every step
  EXPECT_EQ(upgraded, user_version());
}

TEST_F(AccountStoreTest, RefusesTheFileOfANewerVersionAndLeavesItAlone) {
  ASSERT_TRUE(AccountStore::open(file_));
  const int64_t newer = user_version() + 1;
  exec_all({"PRAGMA user_version=" + std::to_string(newer)});
  auto store = AccountStore::open(file_);
  ASSERT_FALSE(store);
  EXPECT_NE(store.failure().message.find("newer"), std::string::npos) << store.failure().message;
  EXPECT_EQ(user_version(), newer);
}

}  // namespace
}  // namespace tavrel::cloud::auth
