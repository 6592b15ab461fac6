// Passwords are kept only as Argon2id hashes in libsodium's encoded form
// ("$argon2id$v=19$m=…,t=…,p=1$salt$hash"), which carries its own salt and
// parameters: a hash made with older parameters still verifies, and is
// renewed at its owner's next sign-in.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavrel::cloud::auth {

// OWASP's Argon2id parameters for servers: 19 MiB, 2 passes, 1 lane
// (libsodium always uses one). A third of the memory of libsodium's
// "interactive" limits, used before: more sign-ins fit in memory at once,
// at the strength OWASP asks for.
std::optional<std::string> hash_password(std::string_view password);
bool verify_password(const std::string& hash, std::string_view password);
// Made with other parameters than hash_password's today.
bool needs_rehash(const std::string& hash);

// Whether `password` opens `hash`. With no hash (an address without an
// account) the same work is spent on dummy_hash() and the answer is no, so
// the time of a sign-in's answer does not tell who has an account.
using Verify = std::function<bool(const std::string& hash, std::string_view password)>;
bool password_opens(const std::string* hash, std::string_view password, const Verify& verify = verify_password);
// A hash of a random password nobody knows, made once with today's parameters.
const std::string& dummy_hash();

// A random token for links and refresh, and the hash under which it is kept
// (a leaked database does not give working tokens).
std::string random_token(size_t bytes = 32);
// Letters and digits only, for ids that end up inside other ids.
std::string random_id(size_t length);
std::string token_hash(std::string_view token);

}  // namespace tavrel::cloud::auth
