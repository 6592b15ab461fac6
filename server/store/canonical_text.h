// The canonical text of typed values, written straight from the fast JSON
// reader's document: a large write's values then need no tree at all.
#pragma once

#include <simdjson.h>

#include <map>
#include <optional>
#include <string>

namespace tavrel::cloud::store {

// What dump(normalize_value(value)) gives, for the value kinds and spellings
// that clients send day to day. Nothing for any other, and for anything
// invalid: normalize_value then takes it, and explains what is wrong.
std::optional<std::string> canonical_value_text(simdjson::dom::element value);

// The same for a fields object: field name → canonical text.
std::optional<std::map<std::string, std::string, std::less<>>> canonical_fields_texts(simdjson::dom::element fields);

}  // namespace tavrel::cloud::store
