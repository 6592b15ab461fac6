#include "server/base/schema_steps.h"

#include <string>

#include "server/base/sqlite_statement.h"

namespace tavrel::cloud {
namespace {

ApiStatus exec(sqlite3* db, std::string_view file, const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::string reason = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return ApiError::internal("cannot upgrade " + std::string(file) + ": " + reason);
  }
  return Done{};
}

ApiStatus run_step(sqlite3* db, std::string_view file, const SchemaStep& step, size_t version) {
  const bool transaction = step.run == SchemaStep::Run::InTransaction;
  if (transaction)
    if (auto s = exec(db, file, "BEGIN IMMEDIATE"); !s) return s;
  for (const char* sql : step.statements) {
    if (auto s = exec(db, file, sql); !s) {
      if (transaction) (void)exec(db, file, "ROLLBACK");  // the file stays as it was
      return s;
    }
  }
  if (auto s = exec(db, file, "PRAGMA user_version = " + std::to_string(version)); !s) {
    if (transaction) (void)exec(db, file, "ROLLBACK");
    return s;
  }
  return transaction ? exec(db, file, "COMMIT") : ApiStatus(Done{});
}

}  // namespace

ApiStatus upgrade_schema(sqlite3* db, std::string_view file, std::span<const SchemaStep> steps) {
  int64_t version = 0;
  {
    Statement read(db, "PRAGMA user_version");
    if (read.step() != SQLITE_ROW)
      return ApiError::internal("cannot read the layout version of " + std::string(file) + ": " + sqlite3_errmsg(db));
    version = read.integer(0);
  }
  if (version < 0 || static_cast<uint64_t>(version) > steps.size())
    return ApiError::failed_precondition(std::string(file) + " has layout version " + std::to_string(version) +
                                         ", newer than this tavrel-cloud knows (" + std::to_string(steps.size()) +
                                         "): run the version that wrote it, or restore a backup");
  for (size_t done = static_cast<size_t>(version); done < steps.size(); ++done)
    if (auto s = run_step(db, file, steps[done], done + 1); !s) return s;
  return Done{};
}

}  // namespace tavrel::cloud
