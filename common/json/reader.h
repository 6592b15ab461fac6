// The one reader of JSON text from outside the process: request bodies,
// upstream answers, stored mails, page calls. It refuses text nesting
// deeper than kMaxDepth before any tree is built, so no later walk of what
// it gives (copies, comparisons, destructors, dump) can run out of stack,
// and it never throws: what it cannot read is a discarded value.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tavrel::json {

// Well past what any request needs (a value as deep as the store keeps,
// inside a commit or a query, is about 70 levels), and shallow enough that
// every recursive walk of a tree read within it takes little stack.
constexpr size_t kMaxDepth = 128;

// The value of `text`, or a discarded value when it is not JSON or nests
// deeper than kMaxDepth.
nlohmann::json read(std::string_view text);

// Members read with their type checked, so that a member of another kind is
// the caller's clear error rather than the library's exception. Each gives
// `fallback` when the member is missing (or `object` is not an object) and
// nothing when it is there with another type.
std::optional<std::string> string_or(const nlohmann::json& object, std::string_view name, std::string_view fallback);
std::optional<bool> bool_or(const nlohmann::json& object, std::string_view name, bool fallback);

}  // namespace tavrel::json
