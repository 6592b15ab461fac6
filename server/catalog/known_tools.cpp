#include "server/catalog/known_tools.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "server/base/json_text.h"

namespace tavrel::cloud::catalog {
namespace {

using Json = nlohmann::json;

// A catalog is some hundreds of tools; a file far past that is not one.
constexpr size_t kMaxCatalogBytes = 4 << 20;
const char* const kRecognisers[] = {"nameFragments", "executables", "packages", "sha256", "windowClasses"};

bool is_string_member(const Json& object, const char* name) {
  auto found = object.find(name);
  return found != object.end() && found->is_string() && !found->get<std::string>().empty();
}

}  // namespace

ApiResult<std::string> checked_catalog_text(std::string_view text) {
  if (text.size() > kMaxCatalogBytes) return ApiError::invalid_argument("The catalog is larger than 4 MiB.");
  const Json catalog = read_json(text);
  if (catalog.is_discarded()) return ApiError::invalid_argument("The catalog is not JSON, or nests too deeply.");
  if (!catalog.is_object() || !is_string_member(catalog, "version"))
    return ApiError::invalid_argument("The catalog has no version.");
  auto tools = catalog.find("tools");
  if (tools == catalog.end() || !tools->is_array()) return ApiError::invalid_argument("The catalog has no tools.");
  for (size_t i = 0; i < tools->size(); ++i) {
    const Json& tool = (*tools)[i];
    const std::string where = "Tool " + std::to_string(i) + " of the catalog ";
    if (!tool.is_object() || !is_string_member(tool, "name") || !is_string_member(tool, "category"))
      return ApiError::invalid_argument(where + "needs a name and a category.");
    for (const char* member : kRecognisers) {
      auto list = tool.find(member);
      if (list == tool.end()) continue;
      if (!list->is_array()) return ApiError::invalid_argument(where + "has " + member + " that is not a list.");
      for (const auto& v : *list)
        if (!v.is_string()) return ApiError::invalid_argument(where + "has " + member + " that are not all text.");
    }
  }
  return dump_json(catalog);
}

KnownTools::KnownTools(std::filesystem::path override_file) : override_file_(std::move(override_file)) {
  auto built_in = checked_catalog_text(default_catalog_text());
  // The built-in catalog is checked by the build's tests; should it ever
  // fail, users get an empty one rather than a server that will not start.
  built_in_ =
      std::make_shared<const std::string>(built_in ? built_in.value() : R"({"format":1,"version":"none","tools":[]})");
  current_ = built_in_;
}

std::shared_ptr<const std::string> KnownTools::current() {
  struct stat s {};
  Seen now;
  if (stat(override_file_.c_str(), &s) == 0)
    now = {true, s.st_size, int64_t{s.st_mtim.tv_sec} * 1'000'000'000 + s.st_mtim.tv_nsec, s.st_ino};
  std::lock_guard lock(mutex_);
  if (now == seen_) return current_;
  seen_ = now;
  if (!now.exists) return current_ = built_in_;
  std::ifstream file(override_file_, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  auto checked = checked_catalog_text(text.str());
  if (!checked) {
    std::fprintf(stderr, "warning: %s is not used: %s\n", override_file_.c_str(), checked.failure().message.c_str());
    return current_;
  }
  std::fprintf(stderr, "info: serving the catalog of known tools from %s\n", override_file_.c_str());
  return current_ = std::make_shared<const std::string>(std::move(checked).value());
}

}  // namespace tavrel::cloud::catalog
