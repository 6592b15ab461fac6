// JSON text in and out for the large bodies and records the server handles:
// the same values and the same text as the JSON library gives, faster.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "common/json/reader.h"

namespace tavrel::cloud {

// How deep arrays and objects may nest in JSON this server reads from
// outside: the bounded reader's bound.
constexpr size_t kMaxJsonDepth = json::kMaxDepth;

// Whether `text` nests deeper than that; a scan without recursion, so it
// is safe on any text. Outside text is checked before the JSON library
// builds a tree of it.
bool nests_too_deeply(std::string_view text);

// The value that nlohmann::json::parse gives for `text`, or nothing when the
// fast reader cannot tell; callers then parse with the library itself,
// which also explains what is wrong with the text. Never gives a tree
// deeper than kMaxJsonDepth: the bounded reader's fast path.
std::optional<nlohmann::json> parse_json(std::string_view text);

// Appends what value.dump() gives.
void append_json(std::string& out, const nlohmann::json& value);
// The same for a string value (or an object's member name).
void append_json_string(std::string& out, std::string_view text);
std::string dump_json(const nlohmann::json& value);

}  // namespace tavrel::cloud
