// The canonical text of typed values, written straight from the fast JSON
// reader's document: a large write's values then need no tree at all.
#pragma once

#include <simdjson.h>

#include <optional>

#include "server/store/fields.h"

namespace tavrel::cloud::store {

// The fields of a fields object (field name → typed value), each with the
// text dump(normalize_value(value)) gives and no tree, when every value is of
// a kind and spelling that clients send day to day. Nothing otherwise, and
// for anything invalid: normalize_fields then takes the object, and explains
// what is wrong.
std::optional<Fields> canonical_fields(simdjson::dom::element fields);

}  // namespace tavrel::cloud::store
