// Copies the write-ahead log back into the database file on a thread and a
// connection of its own. Left to itself, SQLite does that inside the commit
// that fills the log, and that request, with every other one behind it,
// waits for the whole copy and its flush to disk.
#pragma once

#include <sqlite3.h>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

namespace tavrel::cloud::store {

class WalCheckpointer {
 public:
  // Null when the database cannot be opened a second time.
  static std::unique_ptr<WalCheckpointer> start(const std::filesystem::path& file);
  ~WalCheckpointer();  // a last checkpoint, then the thread ends

  // Called after each commit: there is something to copy.
  void nudge();

 private:
  explicit WalCheckpointer(sqlite3* db);
  void run();

  sqlite3* db_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool pending_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace tavrel::cloud::store
