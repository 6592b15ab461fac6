#include "server/store/model/field_path.h"

namespace tavrel::cloud::store {
namespace {

bool is_simple(std::string_view s) {
  if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

Json* map_fields(Json& value) {
  auto map = value.find("mapValue");
  if (map == value.end()) return nullptr;
  if (!map->contains("fields")) (*map)["fields"] = Json::object();
  return &(*map)["fields"];
}

}  // namespace

ApiResult<FieldPath> parse_field_path(std::string_view text) {
  auto bad = [&] { return ApiError::invalid_argument("Invalid field path: " + std::string(text)); };
  FieldPath path;
  size_t i = 0;
  while (true) {
    std::string segment;
    if (i < text.size() && text[i] == '`') {
      ++i;
      bool closed = false;
      while (i < text.size()) {
        char c = text[i++];
        if (c == '\\' && i < text.size()) {
          segment += text[i++];
        } else if (c == '`') {
          closed = true;
          break;
        } else {
          segment += c;
        }
      }
      if (!closed || segment.empty()) return bad();
    } else {
      const size_t end = text.find('.', i);
      segment = std::string(text.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
      i = end == std::string_view::npos ? text.size() : end;
      if (segment.empty()) return bad();
      for (char c : segment)
        if (c == '`' || c == '~' || c == '*' || c == '/' || c == '[' || c == ']') return bad();
    }
    path.push_back(std::move(segment));
    if (i == text.size()) break;
    if (text[i] != '.') return bad();
    ++i;
  }
  return path;
}

std::string format_field_path(const FieldPath& path) {
  std::string out;
  for (const auto& s : path) {
    if (!out.empty()) out += '.';
    if (is_simple(s)) {
      out += s;
      continue;
    }
    out += '`';
    for (char c : s) {
      if (c == '`' || c == '\\') out += '\\';
      out += c;
    }
    out += '`';
  }
  return out;
}

const Json* find_field(const Json& fields, const FieldPath& path) {
  const Json* current = &fields;
  for (size_t i = 0; i < path.size(); ++i) {
    auto it = current->find(path[i]);
    if (it == current->end()) return nullptr;
    if (i + 1 == path.size()) return &*it;
    auto map = it->find("mapValue");
    if (map == it->end()) return nullptr;
    auto inner = map->find("fields");
    if (inner == map->end()) return nullptr;
    current = &*inner;
  }
  return nullptr;
}

Json* find_field(Json& fields, const FieldPath& path) {
  return const_cast<Json*>(find_field(static_cast<const Json&>(fields), path));
}

void set_field(Json& fields, const FieldPath& path, Json value) {
  Json* current = &fields;
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    Json& slot = (*current)[path[i]];
    if (!slot.is_object() || !slot.contains("mapValue")) slot = Json{{"mapValue", Json::object()}};
    current = map_fields(slot);
  }
  (*current)[path.back()] = std::move(value);
}

void delete_field(Json& fields, const FieldPath& path) {
  Json* current = &fields;
  Json* map = nullptr;  // the map value holding `current`, if any
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    auto it = current->find(path[i]);
    if (it == current->end() || !it->contains("mapValue") || !(*it)["mapValue"].contains("fields")) return;
    map = &(*it)["mapValue"];
    current = &(*map)["fields"];
  }
  current->erase(path.back());
  // An emptied map is written as {} like every empty map.
  if (map && current->empty()) map->erase("fields");
}

}  // namespace tavrel::cloud::store
