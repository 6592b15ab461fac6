// The deployment's catalog of known tools, as tavrel-cloud serves it to
// signed-in users: the default built into the program from
// known-tools.json, or the data folder's known-tools.json when there is
// one. The file is looked at again on every request (a stat), so an
// operator's edit takes effect without a restart; a file that does not
// read as a catalog is reported and the catalog before it stays.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "server/base/api_error.h"

namespace tavrel::cloud::catalog {

// The catalog built into the program.
std::string_view default_catalog_text();

// The catalog's text as served, once it reads as a catalog: an object
// with a string version and an array of tools, each an object with a
// string name and category, its recognisers arrays of strings. The error
// says what is wrong, for the operator.
ApiResult<std::string> checked_catalog_text(std::string_view text);

class KnownTools {
 public:
  // `override_file` may be missing, now or at any later time.
  explicit KnownTools(std::filesystem::path override_file);

  // The text to serve now.
  std::shared_ptr<const std::string> current();

 private:
  struct Seen {
    bool exists = false;
    off_t size = 0;
    int64_t modified_ns = 0;
    ino_t inode = 0;
    bool operator==(const Seen&) const = default;
  };

  std::filesystem::path override_file_;
  std::mutex mutex_;
  Seen seen_;
  std::shared_ptr<const std::string> built_in_;
  std::shared_ptr<const std::string> current_;
};

}  // namespace tavrel::cloud::catalog
