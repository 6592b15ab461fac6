// Small readers of typed values for the rules. Small fields are read from
// their trees; the candidates, which can be large, from their outline, so
// that no tree is built for a value that is otherwise only stored and sent on.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/model/fields.h"
#include "server/store/model/values.h"

namespace tavrel::cloud::rules {

inline const store::Json* field(const store::Json& fields, const std::string& name) {
  auto it = fields.find(name);
  return it == fields.end() ? nullptr : &*it;
}

inline const store::Json* field(const store::Fields& fields, const std::string& name) { return fields.find(name); }

// For a document's fields or a map value's.
template <class FieldsLike>
std::string string_field(const FieldsLike& fields, const std::string& name) {
  const store::Json* v = field(fields, name);
  if (!v || !v->contains("stringValue")) return {};
  return (*v)["stringValue"].get<std::string>();
}

inline const store::Json& array_values(const store::Json* value) {
  static const store::Json kEmpty = store::Json::array();
  if (!value || !value->contains("arrayValue")) return kEmpty;
  const auto& array = (*value)["arrayValue"];
  return array.contains("values") ? array["values"] : kEmpty;
}

inline const store::Json& map_fields(const store::Json& value) {
  static const store::Json kEmpty = store::Json::object();
  if (!value.contains("mapValue") || !value["mapValue"].contains("fields")) return kEmpty;
  return value["mapValue"]["fields"];
}

// An array field's elements, in outline; none when there is no such array.
inline const std::vector<store::ElementOutline>& elements_of(const store::Fields& fields, std::string_view name) {
  static const std::vector<store::ElementOutline> kNone;
  const store::FieldRef* ref = fields.find_ref(name);
  return ref ? (*ref)->outline() : kNone;
}

// The string of a string value's text; empty for any other value.
inline std::string string_of(std::string_view text) {
  constexpr std::string_view kHead = "{\"stringValue\":\"", kTail = "\"}";
  if (text.starts_with(kHead) && text.ends_with(kTail) && text.find('\\') == std::string_view::npos)
    return std::string(text.substr(kHead.size(), text.size() - kHead.size() - kTail.size()));
  const store::Json value = store::canonical_tree(text);
  return value.is_object() && value.contains("stringValue") ? value["stringValue"].get<std::string>() : std::string();
}

inline bool same_element(const store::ElementOutline& a, const store::ElementOutline& b) {
  if (a.is_map != b.is_map || a.members.size() != b.members.size()) return false;
  for (size_t i = 0; i < a.members.size(); ++i)
    if (a.members[i].first != b.members[i].first ||
        !store::same_canonical_text(a.members[i].second, b.members[i].second))
      return false;
  return true;
}

}  // namespace tavrel::cloud::rules
