// The key to a page meant for the machine's own user (the outbox, which
// shows password-reset links): a fresh random token in a file only that
// user can read, so other local processes cannot open the page.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.h"

namespace tavrel::cloud::auth {

// A new token each start, written (mode 0600) to `file`, replacing it whole.
Result<std::string> write_access_token(const std::filesystem::path& file);

// Compares in time that does not depend on where the texts differ.
bool same_token(std::string_view given, std::string_view expected);

}  // namespace tavrel::cloud::auth
