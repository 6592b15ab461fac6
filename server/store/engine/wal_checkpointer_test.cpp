#include "server/store/engine/wal_checkpointer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace tavrel::cloud::store {
namespace {

// A database in WAL mode that writes 64 KiB rows, checkpointed by a
// WalCheckpointer as the store's file is; removed afterwards.
class LoggedTable {
 public:
  LoggedTable(const std::string& name, int page_size, int64_t restart_bytes)
      : file_(testing::TempDir() + name + "_" + std::to_string(getpid()) + ".sqlite3") {
    EXPECT_EQ(sqlite3_open(file_.c_str(), &db_), SQLITE_OK);
    const std::string setup = "PRAGMA page_size=" + std::to_string(page_size) +
                              "; PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;"
                              "PRAGMA busy_timeout=5000; CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT)";
    EXPECT_EQ(sqlite3_exec(db_, setup.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO t VALUES (?, ?)", -1, &write_, nullptr), SQLITE_OK);
    checkpointer_ = WalCheckpointer::start(file_, restart_bytes);
    EXPECT_TRUE(checkpointer_);
  }
  ~LoggedTable() {
    sqlite3_finalize(write_);
    checkpointer_.reset();
    sqlite3_close(db_);
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file_ + suffix);
  }

  void write(int key) {
    sqlite3_bind_int(write_, 1, key);
    sqlite3_bind_text(write_, 2, value_.data(), static_cast<int>(value_.size()), SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(write_), SQLITE_DONE);
    sqlite3_reset(write_);
    checkpointer_->nudge();
  }
  uintmax_t log_size() const { return std::filesystem::file_size(file_ + "-wal"); }

 private:
  const std::string file_;
  const std::string value_ = std::string(64 * 1024, 'x');
  sqlite3* db_ = nullptr;
  sqlite3_stmt* write_ = nullptr;
  std::unique_ptr<WalCheckpointer> checkpointer_;
};

// Steady writing never leaves a passive checkpoint with the whole log
// copied, so without restarts the log would grow for as long as writes come.
// The limit is in bytes, whatever the size of the file's pages.
class WalCheckpointerTest : public testing::TestWithParam<int> {};

TEST_P(WalCheckpointerTest, KeepsTheLogBoundedUnderSteadyWriting) {
  LoggedTable table("wal_steady", GetParam(), /*restart_bytes=*/256 * 1024);
  // 24 MiB in bursts of 1 MiB over more than two seconds: many rounds, each
  // finding more than the restart size in the log. Without restarts the log
  // ends at about 36 MB.
  for (int i = 0; i < 384; ++i) {
    table.write(i % 8);
    if (i % 16 == 15) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_LT(table.log_size(), 16u * 1024 * 1024);
}

INSTANTIATE_TEST_SUITE_P(PageSizes, WalCheckpointerTest, testing::Values(4096, 65536));

// Writing that pauses lets the log start over in the pause, long before the
// limit: in ordinary use the log stays the size of a burst of writes.
TEST(WalCheckpointer, StartsTheLogOverWhenWritingPauses) {
  LoggedTable table("wal_pause", 4096, /*restart_bytes=*/int64_t{1} << 40);
  for (int i = 0; i < 64; ++i) table.write(i);
  const auto first = table.log_size();
  std::this_thread::sleep_for(std::chrono::milliseconds(800));  // a few quiet rounds
  for (int i = 0; i < 64; ++i) table.write(i);
  EXPECT_LT(table.log_size(), 2 * first);  // written over, not appended to
}

}  // namespace
}  // namespace tavrel::cloud::store
