#include "server/base/json_text.h"

#include <simdjson.h>

#include <array>
#include <charconv>

#include "common/json/nesting.h"

namespace tavrel::cloud {
namespace {

using Json = nlohmann::json;
namespace dom = simdjson::dom;

// Recursive, so it stops at the depth outside text may have; deeper text is
// left to the library's reader, which is not recursive, to refuse.
bool convert(dom::element element, Json& out, size_t depth) {
  switch (element.type()) {
    case dom::element_type::ARRAY: {
      if (depth >= kMaxJsonDepth) return false;
      out = Json::array();
      auto& values = out.get_ref<Json::array_t&>();
      const dom::array array = element.get_array().value_unsafe();
      values.reserve(array.size());  // growing moved every value already read
      for (dom::element child : array) {
        values.emplace_back();
        if (!convert(child, values.back(), depth + 1)) return false;
      }
      return true;
    }
    case dom::element_type::OBJECT: {
      if (depth >= kMaxJsonDepth) return false;
      out = Json::object();
      auto& members = out.get_ref<Json::object_t&>();
      const dom::object object = element.get_object().value_unsafe();
      for (dom::key_value_pair member : object) {
        // The library keeps the last of repeated names.
        Json& slot = members[std::string(member.key)];
        slot = Json();
        if (!convert(member.value, slot, depth + 1)) return false;
      }
      return true;
    }
    case dom::element_type::STRING:
      out = std::string(element.get_string().value_unsafe());
      return true;
    case dom::element_type::INT64: {
      // The library reads integers without a sign as unsigned.
      const int64_t n = element.get_int64().value_unsafe();
      out = n >= 0 ? Json(static_cast<uint64_t>(n)) : Json(n);
      return true;
    }
    case dom::element_type::UINT64:
      out = element.get_uint64().value_unsafe();
      return true;
    case dom::element_type::DOUBLE:
      out = element.get_double().value_unsafe();
      return true;
    case dom::element_type::BOOL:
      out = element.get_bool().value_unsafe();
      return true;
    case dom::element_type::NULL_VALUE:
      out = nullptr;
      return true;
  }
  return false;
}

// What a string's bytes need: 1 an escape, 2 a check that the text is
// valid UTF-8 (bytes past ASCII), 0 nothing.
constexpr auto kAttention = [] {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 0x20; ++c) table[c] = 1;
  table['"'] = table['\\'] = 1;
  for (int c = 0x80; c < 0x100; ++c) table[c] = 2;
  return table;
}();

// Escapes as the library does with ensure_ascii off: the two-character
// escapes, \u00xx for other control characters, everything else as is.
void append_string(std::string& out, std::string_view s) {
  const size_t start = out.size();
  out += '"';
  bool ascii = true;
  size_t run = 0;  // start of the characters not yet copied
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    const unsigned char attention = kAttention[c];
    if (attention == 0) continue;
    if (attention == 2) {
      ascii = false;
      continue;
    }
    out.append(s, run, i - run);
    run = i + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default: {
        static constexpr char kHex[] = "0123456789abcdef";
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xf];
      }
    }
  }
  out.append(s, run, s.size() - run);
  out += '"';
  if (!ascii && !simdjson::validate_utf8(s.data(), s.size())) {
    out.resize(start);
    out += Json(std::string(s)).dump();  // throws, as dump() would
  }
}

template <class Number>
void append_number(std::string& out, Number n) {
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, n).ptr;
  out.append(buffer, end);
}

}  // namespace

std::optional<Json> parse_json(std::string_view text) {
  // One reader per thread: it keeps its buffers between documents.
  thread_local dom::parser parser;
  dom::element root;
  if (parser.parse(text.data(), text.size()).get(root)) return std::nullopt;
  Json out;
  if (!convert(root, out, 0)) return std::nullopt;
  return out;
}

bool nests_too_deeply(std::string_view text) { return json::nests_deeper_than(text, kMaxJsonDepth); }

void append_json(std::string& out, const Json& value) {
  switch (value.type()) {
    case Json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [name, member] : value.get_ref<const Json::object_t&>()) {
        if (!first) out += ',';
        first = false;
        append_string(out, name);
        out += ':';
        append_json(out, member);
      }
      out += '}';
      return;
    }
    case Json::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& element : value.get_ref<const Json::array_t&>()) {
        if (!first) out += ',';
        first = false;
        append_json(out, element);
      }
      out += ']';
      return;
    }
    case Json::value_t::string:
      append_string(out, value.get_ref<const std::string&>());
      return;
    case Json::value_t::boolean:
      out += value.get<bool>() ? "true" : "false";
      return;
    case Json::value_t::number_integer:
      append_number(out, value.get<int64_t>());
      return;
    case Json::value_t::number_unsigned:
      append_number(out, value.get<uint64_t>());
      return;
    case Json::value_t::null:
      out += "null";
      return;
    default:
      out += value.dump();  // doubles (the library's own shortest form), binary, discarded
      return;
  }
}

void append_json_string(std::string& out, std::string_view text) { append_string(out, text); }

std::string dump_json(const Json& value) {
  // Written into a buffer this thread keeps, then copied once at its size:
  // a large value's text grown step by step was copied many times over.
  thread_local std::string scratch;
  scratch.clear();
  append_json(scratch, value);
  return scratch;
}

}  // namespace tavrel::cloud
