#include "server/store/wal_checkpointer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace tavrel::cloud::store {
namespace {

// Steady writing never leaves a passive checkpoint with the whole log
// copied, so without restarts the log would grow for as long as writes come.
// The limit is in bytes, whatever the size of the file's pages.
class WalCheckpointerTest : public testing::TestWithParam<int> {};

TEST_P(WalCheckpointerTest, KeepsTheLogBoundedUnderSteadyWriting) {
  const std::string file = testing::TempDir() + "wal_test_" + std::to_string(getpid()) + ".sqlite3";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  const std::string setup = "PRAGMA page_size=" + std::to_string(GetParam()) +
                            "; PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;"
                            "PRAGMA busy_timeout=5000; CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT)";
  ASSERT_EQ(sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  auto checkpointer = WalCheckpointer::start(file, /*restart_bytes=*/256 * 1024);
  ASSERT_TRUE(checkpointer);

  // 24 MiB in bursts of 1 MiB over more than two seconds: many rounds, each
  // finding more than the restart size in the log. Without restarts the log
  // ends at about 36 MB.
  const std::string value(64 * 1024, 'x');
  sqlite3_stmt* write = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO t VALUES (?, ?)", -1, &write, nullptr), SQLITE_OK);
  for (int i = 0; i < 384; ++i) {
    sqlite3_bind_int(write, 1, i % 8);
    sqlite3_bind_text(write, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(write), SQLITE_DONE);
    sqlite3_reset(write);
    checkpointer->nudge();
    if (i % 16 == 15) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  sqlite3_finalize(write);
  EXPECT_LT(std::filesystem::file_size(file + "-wal"), 16u * 1024 * 1024);

  checkpointer.reset();
  sqlite3_close(db);
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
}

INSTANTIATE_TEST_SUITE_P(PageSizes, WalCheckpointerTest, testing::Values(4096, 65536));

// Writing that pauses lets the log start over in the pause, long before the
// limit: in ordinary use the log stays the size of a burst of writes.
TEST(WalCheckpointer, StartsTheLogOverWhenWritingPauses) {
  const std::string file = testing::TempDir() + "wal_quiet_" + std::to_string(getpid()) + ".sqlite3";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;"
                         "PRAGMA busy_timeout=5000; CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  auto checkpointer = WalCheckpointer::start(file, /*restart_bytes=*/int64_t{1} << 40);
  ASSERT_TRUE(checkpointer);
  const std::string value(64 * 1024, 'x');
  sqlite3_stmt* write = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO t VALUES (?, ?)", -1, &write, nullptr), SQLITE_OK);
  auto write_4_mib = [&] {
    for (int i = 0; i < 64; ++i) {
      sqlite3_bind_int(write, 1, i);
      sqlite3_bind_text(write, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
      ASSERT_EQ(sqlite3_step(write), SQLITE_DONE);
      sqlite3_reset(write);
      checkpointer->nudge();
    }
  };
  write_4_mib();
  const auto first = std::filesystem::file_size(file + "-wal");
  std::this_thread::sleep_for(std::chrono::milliseconds(800));  // a few quiet rounds
  write_4_mib();
  EXPECT_LT(std::filesystem::file_size(file + "-wal"), 2 * first);  // written over, not appended to

  sqlite3_finalize(write);
  checkpointer.reset();
  sqlite3_close(db);
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
}

}  // namespace
}  // namespace tavrel::cloud::store
