#include "app/integrity/catalog.h"

#include <nlohmann/json.hpp>

#include "common/text/ascii.h"

namespace tavrel::integrity {
namespace {

using Json = nlohmann::json;

// A catalog is a few hundred tools with a handful of recognisers each.
constexpr size_t kMaxTools = 5000;
constexpr size_t kMaxRecognisers = 200;

Result<std::vector<std::string>> lower_strings(const Json& tool, const char* member, size_t index) {
  std::vector<std::string> values;
  auto found = tool.find(member);
  if (found == tool.end()) return values;
  const std::string where = "catalog: tool " + std::to_string(index) + "'s " + member;
  if (!found->is_array()) return Error{where + " is not an array"};
  if (found->size() > kMaxRecognisers) return Error{where + " lists too many"};
  for (const auto& v : *found) {
    if (!v.is_string()) return Error{where + " holds something other than text"};
    std::string lower = text::ascii_lower(v.get<std::string>());
    // An empty recogniser would match everything.
    if (!lower.empty()) values.push_back(std::move(lower));
  }
  return values;
}

}  // namespace

Result<Catalog> Catalog::from_json(const Json& json) {
  if (!json.is_object()) return Error{"catalog: not an object"};
  Catalog catalog;
  if (auto v = json.find("version"); v != json.end() && v->is_string()) catalog.version = v->get<std::string>();
  auto tools = json.find("tools");
  if (tools == json.end() || !tools->is_array()) return Error{"catalog: tools is not an array"};
  if (tools->size() > kMaxTools) return Error{"catalog: too many tools"};
  size_t index = 0;
  for (const auto& t : *tools) {
    const std::string where = "catalog: tool " + std::to_string(index);
    if (!t.is_object()) return Error{where + " is not an object"};
    KnownTool tool;
    auto name = t.find("name");
    auto category = t.find("category");
    if (name == t.end() || !name->is_string() || name->get<std::string>().empty()) return Error{where + " has no name"};
    if (category == t.end() || !category->is_string()) return Error{where + " has no category"};
    tool.name = name->get<std::string>();
    tool.category = category->get<std::string>();
    std::vector<std::string>* lists[] = {&tool.name_fragments, &tool.executables, &tool.packages, &tool.sha256s,
                                         &tool.window_classes};
    const char* members[] = {"nameFragments", "executables", "packages", "sha256", "windowClasses"};
    for (size_t i = 0; i < std::size(members); ++i) {
      auto values = lower_strings(t, members[i], index);
      if (!values) return Error{values.error()};
      *lists[i] = std::move(values).value();
    }
    for (const auto& v : tool.sha256s) catalog.by_sha256.emplace(v, index);
    for (const auto& v : tool.packages) catalog.by_package.emplace(v, index);
    for (const auto& v : tool.executables) catalog.by_executable.emplace(v, index);
    for (const auto& v : tool.window_classes) catalog.by_window_class.emplace(v, index);
    catalog.tools.push_back(std::move(tool));
    ++index;
  }
  return catalog;
}

}  // namespace tavrel::integrity
