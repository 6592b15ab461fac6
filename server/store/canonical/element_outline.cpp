#include "server/store/canonical/element_outline.h"

#include <nlohmann/json.hpp>

namespace tavrel::cloud::store {

std::string_view ElementOutline::member(std::string_view name) const {
  for (const auto& [n, text] : members)
    if (n == name) return text;
  return {};
}

namespace {

// Reads our own canonical texts only, which are valid JSON without blanks:
// it finds where values end, and checks nothing else.
class CanonicalReader {
 public:
  explicit CanonicalReader(std::string_view text) : text_(text) {}

  bool take(std::string_view expected) {
    if (text_.substr(at_, expected.size()) != expected) return false;
    at_ += expected.size();
    return true;
  }
  // A string, with its quotes.
  std::string_view string() {
    const size_t start = at_;
    size_t quote = at_;
    do {
      quote = text_.find('"', quote + 1);  // memchr: much faster than byte by byte
      if (quote == std::string_view::npos) quote = text_.size();
    } while (quote < text_.size() && escaped(quote));
    at_ = quote + 1;
    return text_.substr(start, at_ - start);
  }
  std::string_view value() {
    const size_t start = at_;
    if (text_[at_] == '"') return string();
    if (text_[at_] != '{' && text_[at_] != '[') {
      while (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '}' && text_[at_] != ']') ++at_;
      return text_.substr(start, at_ - start);
    }
    int depth = 0;
    do {
      const char c = text_[at_];
      if (c == '"') {
        string();
        continue;
      }
      if (c == '{' || c == '[') ++depth;
      if (c == '}' || c == ']') --depth;
      ++at_;
    } while (depth > 0 && at_ < text_.size());
    return text_.substr(start, at_ - start);
  }

 private:
  // A quote after an odd number of backslashes is part of the string.
  bool escaped(size_t quote) const {
    size_t backslashes = 0;
    while (text_[quote - 1 - backslashes] == '\\') ++backslashes;
    return backslashes % 2 == 1;
  }

  std::string_view text_;
  size_t at_ = 0;
};

// A member name as text: its quotes off and, rarely, escapes read.
std::string name_of(std::string_view quoted) {
  if (quoted.find('\\') == std::string_view::npos) return std::string(quoted.substr(1, quoted.size() - 2));
  return nlohmann::json::parse(quoted).get<std::string>();
}

}  // namespace

std::vector<ElementOutline> outline_of(std::string_view text) {
  std::vector<ElementOutline> elements;
  CanonicalReader in(text);
  if (!in.take("{\"arrayValue\":{\"values\":[")) return elements;  // not an array, or an empty one
  do {
    ElementOutline& element = elements.emplace_back();
    in.take("{");
    const std::string kind = name_of(in.string());
    in.take(":");
    element.is_map = kind == "mapValue";
    if (!element.is_map) {
      element.members.emplace_back(kind, in.value());
    } else if (in.take("{\"fields\":{")) {
      do {
        std::string name = name_of(in.string());
        in.take(":");
        element.members.emplace_back(std::move(name), in.value());
      } while (in.take(","));
      in.take("}}");
    } else {
      in.take("{}");  // an empty map
    }
    in.take("}");
  } while (in.take(","));
  return elements;
}

}  // namespace tavrel::cloud::store
