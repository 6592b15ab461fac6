#include "server/operation/backup.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "server/operation/data_folder.h"

namespace tavrel::cloud::operation {
namespace fs = std::filesystem;
namespace {

constexpr const char* kDatabases[] = {"documents.sqlite3", "accounts.sqlite3", "rooms.sqlite3"};
constexpr const char* kSigningKey = "signing-key.pem";
constexpr const char* kOutbox = "outbox";

bool absent_or_empty(const fs::path& folder) {
  std::error_code ec;
  return !fs::exists(folder, ec) || (fs::is_directory(folder, ec) && fs::is_empty(folder, ec));
}

struct Connection {
  sqlite3* db = nullptr;
  ~Connection() { sqlite3_close(db); }
};

// One backup step copies every page inside one read transaction, so the copy
// is the database as of one commit; in WAL mode that transaction does not
// hold up the server's writers.
Status copy_database(const fs::path& from, const fs::path& to) {
  Connection source, target;
  if (sqlite3_open_v2(from.c_str(), &source.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    return Error{"cannot open " + from.string() + ": " + sqlite3_errmsg(source.db)};
  sqlite3_busy_timeout(source.db, 5000);
  if (sqlite3_open_v2(to.c_str(), &target.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    return Error{"cannot create " + to.string() + ": " + sqlite3_errmsg(target.db)};
  sqlite3_backup* backup = sqlite3_backup_init(target.db, "main", source.db, "main");
  if (!backup) return Error{"cannot back up " + from.string() + ": " + sqlite3_errmsg(target.db)};
  int rc;
  for (int attempt = 0; attempt < 100; ++attempt) {
    rc = sqlite3_backup_step(backup, -1);
    if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  sqlite3_backup_finish(backup);
  if (rc != SQLITE_DONE) return Error{"cannot back up " + from.string() + ": " + sqlite3_errstr(rc)};
  sqlite3_stmt* check = nullptr;
  sqlite3_prepare_v2(target.db, "PRAGMA quick_check", -1, &check, nullptr);
  const bool sound = check && sqlite3_step(check) == SQLITE_ROW &&
                     std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
  sqlite3_finalize(check);
  if (!sound) return Error{"the copy of " + from.string() + " fails its integrity check"};
  return Done{};
}

Status make_owner_only_folder(const fs::path& folder) {
  umask(077);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return Error{"cannot make " + folder.string() + ": " + ec.message()};
  return prepare_data_folder(folder);
}

}  // namespace

Status back_up(const fs::path& data_folder, const fs::path& destination) {
  if (!fs::exists(data_folder / kDatabases[0])) return Error{data_folder.string() + " holds no tavrel-cloud data"};
  if (!absent_or_empty(destination)) return Error{"the backup folder " + destination.string() + " is not empty"};
  if (auto made = make_owner_only_folder(destination); !made) return made;
  for (const char* name : kDatabases)
    if (fs::exists(data_folder / name))
      if (auto copied = copy_database(data_folder / name, destination / name); !copied) return copied;
  std::error_code ec;
  if (fs::exists(data_folder / kSigningKey)) fs::copy_file(data_folder / kSigningKey, destination / kSigningKey, ec);
  if (!ec && fs::is_directory(data_folder / kOutbox)) {
    fs::create_directory(destination / kOutbox, ec);
    // A message still being written (.part) is not yet in the outbox.
    for (const auto& entry : fs::directory_iterator(data_folder / kOutbox, ec))
      if (!ec && entry.is_regular_file() && entry.path().extension() == ".eml")
        fs::copy_file(entry.path(), destination / kOutbox / entry.path().filename(), ec);
  }
  if (ec) return Error{"cannot copy into " + destination.string() + ": " + ec.message()};
  return Done{};
}

Status restore(const fs::path& backup, const fs::path& data_folder) {
  if (!fs::exists(backup / kDatabases[0]) || !fs::exists(backup / kSigningKey))
    return Error{backup.string() + " is not a tavrel-cloud backup"};
  if (!absent_or_empty(data_folder))
    return Error{"the data folder " + data_folder.string() + " is not empty; restore into a new or empty folder"};
  if (auto made = make_owner_only_folder(data_folder); !made) return made;
  std::error_code ec;
  fs::copy(backup, data_folder, fs::copy_options::recursive, ec);
  if (ec) return Error{"cannot restore into " + data_folder.string() + ": " + ec.message()};
  return prepare_data_folder(data_folder);
}

}  // namespace tavrel::cloud::operation
