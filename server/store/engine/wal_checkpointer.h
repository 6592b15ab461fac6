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
  // When writing pauses, a passive round copies the whole log and the next
  // commit starts it over. Under writing that never pauses it never sees the
  // log fully copied, so past `restart_bytes` (1 GiB by default) a round
  // waits for a gap between commits and restarts the log. That holds the
  // writer up for tens of milliseconds, and the requests queued behind it
  // arrive at their listeners in one burst, so it should be rare: a larger
  // threshold makes it rarer and the latency tail shorter, for a larger log
  // on disk (bench/RESULTS.md compares 256 MiB and 1 GiB). Null when the
  // database cannot be opened again.
  static std::unique_ptr<WalCheckpointer> start(const std::filesystem::path& file,
                                                int64_t restart_bytes = int64_t{1} << 30);
  ~WalCheckpointer();  // a last checkpoint, then the thread ends

  // Called after each commit: there is something to copy.
  void nudge();

 private:
  WalCheckpointer(sqlite3* db, int64_t restart_pages);
  void run();
  void restart_log();

  sqlite3* db_;
  const int64_t restart_pages_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool pending_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace tavrel::cloud::store
