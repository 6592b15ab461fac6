#include "server/store/engine/wal_checkpointer.h"

#include <algorithm>
#include <chrono>

namespace tavrel::cloud::store {
namespace {

// Long enough to copy many commits at once, and a page rewritten by several
// of them only once; short enough that each round stays small.
constexpr auto kPause = std::chrono::milliseconds(200);
// A round that took less than this had only a few commits to copy.
constexpr auto kCaughtUp = std::chrono::milliseconds(5);
constexpr int kCatchUpRounds = 8;

}  // namespace

std::unique_ptr<WalCheckpointer> WalCheckpointer::start(const std::filesystem::path& file, int64_t restart_bytes) {
  sqlite3* db = nullptr;
  // Reading the journal mode makes the connection open the log: one that has
  // not touched the database yet checkpoints nothing.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
      sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 5000);
  // The log counts in pages, whose size the file decides.
  int64_t page_size = 4096;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW)
    page_size = sqlite3_column_int64(statement, 0);
  sqlite3_finalize(statement);
  return std::unique_ptr<WalCheckpointer>(new WalCheckpointer(db, std::max<int64_t>(1, restart_bytes / page_size)));
}

WalCheckpointer::WalCheckpointer(sqlite3* db, int64_t restart_pages)
    : db_(db), restart_pages_(restart_pages), thread_([this] { run(); }) {}

WalCheckpointer::~WalCheckpointer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
  sqlite3_close(db_);
}

void WalCheckpointer::nudge() {
  std::lock_guard lock(mutex_);
  pending_ = true;
}

// A restart holds the writer up while it copies what the log gained since
// the last round, and a round under heavy writing copies tens of
// megabytes. Passive rounds back to back, each copying what came in during
// the one before, leave the restart the last few commits only.
void WalCheckpointer::restart_log() {
  for (int round = 0; round < kCatchUpRounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (std::chrono::steady_clock::now() - start < kCaughtUp) break;
  }
  sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
}

void WalCheckpointer::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait_for(lock, kPause, [this] { return stopping_; });
    const bool last = stopping_;
    if (pending_ || last) {
      pending_ = false;
      lock.unlock();
      int pages = 0;
      sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &pages, nullptr);
      if (pages > restart_pages_) restart_log();
      lock.lock();
    }
    if (last) return;
  }
}

}  // namespace tavrel::cloud::store
