// JSON text in and out for the large bodies and records the server handles:
// the same values and the same text as the JSON library gives, faster.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tavrel::cloud {

// The value that nlohmann::json::parse gives for `text`, or nothing when the
// fast reader cannot tell; callers then parse with the library itself,
// which also explains what is wrong with the text.
std::optional<nlohmann::json> parse_json(std::string_view text);

// Appends what value.dump() gives.
void append_json(std::string& out, const nlohmann::json& value);
// The same for a string value (or an object's member name).
void append_json_string(std::string& out, std::string_view text);
std::string dump_json(const nlohmann::json& value);

}  // namespace tavrel::cloud
