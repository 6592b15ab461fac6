// Copies the write-ahead log back into the database file on a thread and a
// connection of its own. Left to itself, SQLite does that inside the commit
// that fills the log, and that request, with every other one behind it,
// waits for the whole copy and its flush to disk.
#pragma once

#include <sqlite3.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

namespace tavrel::cloud::store {

class WalCheckpointer {
 public:
  // A passive round never waits for the writer, so under steady writing it
  // never sees the log fully copied, and the log never starts over. Past
  // `restart_bytes` of log (64 MiB by default) a round waits for a gap between
  // commits and restarts the log; little is left to copy by then, so the
  // writer waits briefly. Null when the database cannot be opened again.
  static std::unique_ptr<WalCheckpointer> start(const std::filesystem::path& file,
                                                int64_t restart_bytes = int64_t{64} << 20);
  ~WalCheckpointer();  // a last checkpoint, then the thread ends

  // Called after each commit: there is something to copy.
  void nudge();

 private:
  WalCheckpointer(sqlite3* db, int64_t restart_pages);
  void run();

  sqlite3* db_;
  const int64_t restart_pages_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool pending_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace tavrel::cloud::store
