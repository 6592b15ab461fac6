// A consistent copy of a data folder while its server keeps serving, and
// the way back. The databases are copied with SQLite's online backup, each
// as of one moment; the signing key and the outbox are copied beside them.
// Logs, the outbox token (new at each start) and local certificates are not
// part of a backup.
#pragma once

#include <filesystem>

#include "common/result.h"

namespace tavrel::cloud::operation {

// `destination` must be absent or empty; it is made owner-only.
Status back_up(const std::filesystem::path& data_folder, const std::filesystem::path& destination);

// Into a data folder that is absent or empty, so nothing is ever mixed.
Status restore(const std::filesystem::path& backup, const std::filesystem::path& data_folder);

}  // namespace tavrel::cloud::operation
