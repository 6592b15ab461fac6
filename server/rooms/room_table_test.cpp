#include "server/rooms/room_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace tavrel::cloud::rooms {
namespace {

// rooms.sqlite3 as the first tavrel-cloud with rooms wrote it: the table,
// no layout version. Opening it keeps its rooms and counts the one step.
TEST(RoomTableTest, KeepsTheRoomsOfTheEarlierUnnumberedFile) {
  const std::string file = testing::TempDir() + "rooms_test_" + std::to_string(getpid()) + ".sqlite3";
  const auto remove_file = [&] {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
  };
  remove_file();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE rooms (name TEXT PRIMARY KEY, janus_id INTEGER NOT NULL UNIQUE, "
                         "secret TEXT NOT NULL, pin TEXT NOT NULL, creator TEXT NOT NULL, "
                         "session_id TEXT NOT NULL DEFAULT '', created_at INTEGER NOT NULL);"
                         "INSERT INTO rooms VALUES ('room-a', 42, 'secret', 'pin', 'owner', 'session-a', 100);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  {
    auto table = RoomTable::open(file);
    ASSERT_TRUE(table) << table.failure().message;
    const auto room = table.value()->find("room-a");
    ASSERT_TRUE(room);
    EXPECT_EQ(room->keys.janus_id, 42);
    EXPECT_EQ(room->session_id, "session-a");
    EXPECT_TRUE(table.value()->add({"room-b", {43, "s", "p"}, "owner", "", 200}));
    EXPECT_EQ(table.value()->all().size(), 2u);
  }

  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int64(statement, 0), 1);
  sqlite3_finalize(statement);
  sqlite3_close(db);
  remove_file();
}

}  // namespace
}  // namespace tavrel::cloud::rooms
