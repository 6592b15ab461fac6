// Small readers of typed values for the rules.
#pragma once

#include <string>

#include "server/store/fields.h"
#include "server/store/values.h"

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

}  // namespace tavrel::cloud::rules
