#include "server/store/canonical/canonical_text.h"

#include <simdjson.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <string_view>
#include <vector>

#include "common/time/rfc3339.h"
#include "server/base/json_text.h"

namespace tavrel::cloud::store {
namespace {

namespace dom = simdjson::dom;

// As deep as normalize_value reads.
constexpr int kMaxDepth = 20;

// The only member of an object, if it has exactly one.
std::optional<dom::key_value_pair> only_member(dom::element element) {
  dom::object object;
  if (element.get_object().get(object)) return std::nullopt;
  auto it = object.begin();
  if (it == object.end()) return std::nullopt;
  dom::key_value_pair member = *it;
  if (++it != object.end()) return std::nullopt;
  return member;
}

bool append_value(std::string& out, dom::element value, int depth);

// Members in the order the canonical form keeps them: sorted by name, as
// the JSON library's objects are. Repeated or empty names are left to the
// slow path.
bool append_fields(std::string& out, dom::object fields, int depth) {
  std::vector<std::pair<std::string_view, dom::element>> members;
  for (dom::key_value_pair member : fields) members.emplace_back(member.key, member.value);
  std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  out += '{';
  for (size_t i = 0; i < members.size(); ++i) {
    if (members[i].first.empty() || (i > 0 && members[i].first == members[i - 1].first)) return false;
    if (i > 0) out += ',';
    append_json_string(out, members[i].first);
    out += ':';
    if (!append_value(out, members[i].second, depth + 1)) return false;
  }
  out += '}';
  return true;
}

bool append_array(std::string& out, dom::element array_value, int depth) {
  const auto values = only_member(array_value);
  dom::array array;
  if (!values || values->key != "values" || values->value.get_array().get(array) || array.size() == 0) return false;
  out += "{\"arrayValue\":{\"values\":[";
  bool first = true;
  for (dom::element element : array) {
    if (element.is_object() && !element["arrayValue"].error()) return false;  // refused by the slow path
    if (!first) out += ',';
    first = false;
    if (!append_value(out, element, depth + 1)) return false;
  }
  out += "]}}";
  return true;
}

bool append_map(std::string& out, dom::element map_value, int depth) {
  const auto fields = only_member(map_value);
  dom::object object;
  if (!fields || fields->key != "fields" || fields->value.get_object().get(object) || object.size() == 0) return false;
  out += "{\"mapValue\":{\"fields\":";
  if (!append_fields(out, object, depth)) return false;
  out += "}}";
  return true;
}

bool append_value(std::string& out, dom::element value, int depth) {
  if (depth > kMaxDepth) return false;
  const auto member = only_member(value);
  if (!member) return false;
  const std::string_view kind = member->key;
  const dom::element v = member->value;
  if (kind == "stringValue" || kind == "referenceValue") {
    std::string_view text;
    if (v.get_string().get(text)) return false;
    out += kind == "stringValue" ? "{\"stringValue\":" : "{\"referenceValue\":";
    append_json_string(out, text);
    out += '}';
    return true;
  }
  if (kind == "booleanValue") {
    bool b = false;
    if (v.get_bool().get(b)) return false;
    out += b ? "{\"booleanValue\":true}" : "{\"booleanValue\":false}";
    return true;
  }
  if (kind == "nullValue") {
    if (!v.is_null()) return false;
    out += "{\"nullValue\":null}";
    return true;
  }
  if (kind == "integerValue") {
    // Only the canonical spelling: a decimal string that reads back the same.
    std::string_view text;
    if (v.get_string().get(text) || text.empty() || text.size() > 20) return false;
    int64_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || std::to_string(n) != text) return false;
    out += "{\"integerValue\":";
    append_json_string(out, text);
    out += '}';
    return true;
  }
  if (kind == "timestampValue") {
    std::string_view text;
    if (v.get_string().get(text)) return false;
    auto instant = time::parse_rfc3339(text);
    if (!instant) return false;
    instant->nanos -= instant->nanos % 1000;  // stored to the microsecond, as normalize_value does
    out += "{\"timestampValue\":";
    append_json_string(out, time::format_rfc3339(*instant));
    out += '}';
    return true;
  }
  if (kind == "arrayValue") return append_array(out, v, depth);
  if (kind == "mapValue") return append_map(out, v, depth);
  return false;  // doubles, bytes and geo points take the slow path
}

}  // namespace

std::optional<CanonicalTexts> canonical_field_texts(dom::element fields) {
  dom::object object;
  if (fields.get_object().get(object)) return std::nullopt;
  CanonicalTexts texts;
  // Written into a buffer this thread keeps, then copied at its size: grown
  // step by step, a large text would keep up to twice its size.
  thread_local std::string scratch;
  for (dom::key_value_pair member : object) {
    if (member.key.empty()) return std::nullopt;
    scratch.clear();
    if (!append_value(scratch, member.value, 1)) return std::nullopt;
    if (!texts.emplace(std::string(member.key), scratch).second) return std::nullopt;
  }
  return texts;
}

nlohmann::json canonical_tree(std::string_view canonical_text) {
  if (canonical_text.empty()) return nullptr;
  auto parsed = parse_json(canonical_text);
  return parsed ? std::move(*parsed) : nlohmann::json::parse(canonical_text);
}

bool same_canonical_text(std::string_view a, std::string_view b) {
  if (a == b) return true;
  constexpr std::string_view kDouble = "doubleValue";
  if (a.find(kDouble) == std::string_view::npos || b.find(kDouble) == std::string_view::npos) return false;
  return canonical_tree(a) == canonical_tree(b);
}

}  // namespace tavrel::cloud::store
