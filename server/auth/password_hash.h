// Passwords are kept only as Argon2id hashes (libsodium's encoded form,
// which carries its own salt and parameters).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrel::cloud::auth {

// libsodium's "interactive" limits: 2 passes over 64 MiB, tens of
// milliseconds here, well under a quarter second per sign-in.
std::optional<std::string> hash_password(std::string_view password);
bool verify_password(const std::string& hash, std::string_view password);

// A random token for links and refresh, and the hash under which it is kept
// (a leaked database does not give working tokens).
std::string random_token(size_t bytes = 32);
// Letters and digits only, for ids that end up inside other ids.
std::string random_id(size_t length);
std::string token_hash(std::string_view token);

}  // namespace tavrel::cloud::auth
