// A database's layout as numbered steps, counted in SQLite's user_version:
// a file at version n has been through the first n steps, and opening it
// runs the ones after, each once, in order. A fresh file runs them all. A
// file from a newer tavrel-cloud, at a version past the last step, is
// refused rather than guessed at.
#pragma once

#include <sqlite3.h>

#include <span>
#include <string_view>
#include <vector>

#include "server/base/api_error.h"

namespace tavrel::cloud {

struct SchemaStep {
  enum class Run {
    // The statements and the new version commit together or not at all.
    InTransaction,
    // For what SQLite cannot do inside a transaction (VACUUM, a new page
    // size). The version is counted after the statements, so they must be
    // safe to run again should the process stop between the two.
    Alone,
  };
  std::vector<const char*> statements;
  Run run = Run::InTransaction;
};

// Runs the steps the database `db` (named `file` in errors) has not been
// through; its user_version is then steps.size().
ApiStatus upgrade_schema(sqlite3* db, std::string_view file, std::span<const SchemaStep> steps);

}  // namespace tavrel::cloud
