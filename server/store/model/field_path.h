// Field paths: "a.b.c", with segments that are not plain identifiers quoted
// in backticks ("`my field`.x"), as the public API writes them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "server/store/model/values.h"

namespace tavrel::cloud::store {

using FieldPath = std::vector<std::string>;

ApiResult<FieldPath> parse_field_path(std::string_view text);
std::string format_field_path(const FieldPath& path);

// Reads, sets and deletes a value inside a fields object, walking through
// map values. Setting creates the maps it needs and replaces anything that
// is not a map on the way.
const Json* find_field(const Json& fields, const FieldPath& path);
Json* find_field(Json& fields, const FieldPath& path);
void set_field(Json& fields, const FieldPath& path, Json value);
void delete_field(Json& fields, const FieldPath& path);

}  // namespace tavrel::cloud::store
