// The canonical text of typed values, written straight from the fast JSON
// reader's document: a large write's values then need no tree at all.
//
// The stored text format, the one form in which the store keeps, compares
// and answers values (fields.h keeps one such text per top-level field; a
// stored row is the fields object of these texts):
// - a value is the public protocol's typed JSON with exactly one kind
//   member ({"stringValue":"x"}), as normalize_value leaves it: integers
//   as decimal strings without sign "+" or leading zeros, timestamps in UTC
//   ("Z") with 0, 3 or 6 fraction digits, null as null, empty arrays and
//   maps as {"arrayValue":{}} and {"mapValue":{}};
// - written as the JSON library's dump() writes it: no spaces, object
//   members sorted by name (bytewise), strings escaped only where JSON
//   must be (quote, backslash, control characters, in their short or
//   six-character forms), everything else raw UTF-8;
// - so equal values have equal texts, doubles apart (0.0 and -0.0).
// Two readers produce it: this one, for the spellings clients send day to
// day, and normalize_value + dump for everything else; the tests check on
// generated values that both write the same bytes.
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
