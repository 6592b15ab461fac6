#include "common/json/reader.h"

#include "common/json/nesting.h"

namespace tavrel::json {

using Json = nlohmann::json;

Json read(std::string_view text) {
  if (nests_deeper_than(text, kMaxDepth)) return Json(Json::value_t::discarded);
  try {
    return Json::parse(text, nullptr, /*allow_exceptions=*/false);
  } catch (...) {  // only running out of memory is left to throw
    return Json(Json::value_t::discarded);
  }
}

namespace {

const Json* find(const Json& object, std::string_view name) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

}  // namespace

std::optional<std::string> string_or(const Json& object, std::string_view name, std::string_view fallback) {
  const Json* member = find(object, name);
  if (!member) return std::string(fallback);
  if (!member->is_string()) return std::nullopt;
  return member->get<std::string>();
}

std::optional<bool> bool_or(const Json& object, std::string_view name, bool fallback) {
  const Json* member = find(object, name);
  if (!member) return fallback;
  if (!member->is_boolean()) return std::nullopt;
  return member->get<bool>();
}

}  // namespace tavrel::json
