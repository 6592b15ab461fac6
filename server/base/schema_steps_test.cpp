#include "server/base/schema_steps.h"

#include <gtest/gtest.h>

#include "server/base/sqlite_statement.h"

namespace tavrel::cloud {
namespace {

int64_t number(sqlite3* db, const char* sql) {
  Statement statement(db, sql);
  return statement.step() == SQLITE_ROW ? statement.integer(0) : -1;
}

TEST(SchemaSteps, RunEachStepOnceAndAFailedStepLeavesTheFileAsItWas) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  const SchemaStep first = {{"CREATE TABLE t (n INTEGER)", "INSERT INTO t VALUES (1)"}};
  const SchemaStep broken = {{"INSERT INTO t VALUES (2)", "INSERT INTO missing VALUES (3)"}};
  const SchemaStep second = {{"INSERT INTO t VALUES (2)"}};

  const SchemaStep with_broken[] = {first, broken};
  EXPECT_FALSE(upgrade_schema(db, "test", with_broken));
  EXPECT_EQ(number(db, "PRAGMA user_version"), 1);
  EXPECT_EQ(number(db, "SELECT COUNT(*) FROM t"), 1);  // the broken step's first insert is undone

  const SchemaStep fixed[] = {first, second};
  ASSERT_TRUE(upgrade_schema(db, "test", fixed));
  ASSERT_TRUE(upgrade_schema(db, "test", fixed));  // nothing left to run
  EXPECT_EQ(number(db, "PRAGMA user_version"), 2);
  EXPECT_EQ(number(db, "SELECT SUM(n) FROM t"), 3);

  const auto newer = upgrade_schema(db, "test", std::span(fixed, 1));
  ASSERT_FALSE(newer);
  EXPECT_NE(newer.failure().message.find("newer"), std::string::npos) << newer.failure().message;
  sqlite3_close(db);
}

}  // namespace
}  // namespace tavrel::cloud
