#include "server/operation/data_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace tavrel::cloud::operation {
namespace fs = std::filesystem;
namespace {

// Drops the group and other bits of one path; a symbolic link is left
// alone, as chmod would change what it points to.
bool tighten(const fs::path& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode) || !(st.st_mode & 077)) return false;
  return chmod(path.c_str(), st.st_mode & 07700) == 0;
}

}  // namespace

Status prepare_data_folder(const fs::path& folder) {
  umask(077);
  std::error_code ec;
  fs::create_directories(folder, ec);
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return Error{"cannot make the data folder " + folder.string()};
  // Another user's folder would end up holding files this user owns, or
  // this server would serve that user's accounts: both are mistakes.
  if (st.st_uid != geteuid())
    return Error{"the data folder " + folder.string() + " belongs to another user (uid " + std::to_string(st.st_uid) +
                 "); run tavrel-cloud as its owner or choose another --data-dir"};
  size_t tightened = tighten(folder) ? 1 : 0;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (tighten(it->path())) ++tightened;
  if (ec) return Error{"cannot read the data folder " + folder.string() + ": " + ec.message()};
  if (tightened)
    std::fprintf(stderr, "info: %zu paths in the data folder were readable by others and are now its owner's alone\n",
                 tightened);
  return Done{};
}

}  // namespace tavrel::cloud::operation
