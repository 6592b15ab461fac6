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
//
// Canonical text is the store's own form; "JSON text" (json_text.h) is any
// JSON the server reads or writes on the wire.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

// The reader's element, declared only: the parser stays with the few files
// that read request text.
namespace simdjson::dom {
class element;
}

namespace tavrel::cloud::store {

// Field name → the canonical text of its value.
using CanonicalTexts = std::map<std::string, std::string, std::less<>>;

// The canonical texts of a fields object's values (field name → typed
// value), each what dump(normalize_value(value)) gives, built with no tree,
// when every value is of a kind and spelling that clients send day to day.
// Nothing otherwise, and for anything invalid: normalize_fields then takes
// the object, and explains what is wrong.
std::optional<CanonicalTexts> canonical_field_texts(simdjson::dom::element fields);

// The tree of a canonical text; null for an empty one.
nlohmann::json canonical_tree(std::string_view canonical_text);
// Equal values from their canonical texts, which differ for equal values
// only in doubles (0.0 and -0.0): only then are their trees compared.
bool same_canonical_text(std::string_view a, std::string_view b);

}  // namespace tavrel::cloud::store
