#include "server/auth/access_token_file.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include "server/auth/password_hash.h"

namespace tavrel::cloud::auth {

Result<std::string> write_access_token(const std::filesystem::path& file) {
  if (sodium_init() < 0) return Error{"libsodium could not start"};
  const std::string token = random_token();
  const std::filesystem::path temporary = file.string() + ".part";
  ::unlink(temporary.c_str());
  // Created 0600 with O_EXCL, so it is never readable by others, not even
  // for a moment, whatever the umask or a file left at that name.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return Error{"cannot write " + temporary.string()};
  const bool written = ::write(fd, token.data(), token.size()) == static_cast<ssize_t>(token.size());
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || ::rename(temporary.c_str(), file.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return Error{"cannot write " + file.string()};
  }
  return token;
}

bool same_token(std::string_view given, std::string_view expected) {
  return !expected.empty() && given.size() == expected.size() &&
         sodium_memcmp(given.data(), expected.data(), expected.size()) == 0;
}

}  // namespace tavrel::cloud::auth
