#include "app/host/env_file.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tavrel::host {
namespace {

bool is_name_char(char c, bool first) {
  const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  return first ? letter : letter || (c >= '0' && c <= '9') || c == '.';
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// A cursor over the whole text, so quoted values can run across lines.
class Parser {
 public:
  Parser(std::string_view text, const Environment& env) : text_(text), env_(env) {}

  size_t run() {
    size_t count = 0;
    while (!at_end()) {
      skip_blanks();
      if (at_end()) break;
      if (peek() == '\n' || peek() == '\r' || peek() == '#') {
        skip_line();
        continue;
      }
      auto entry = parse_entry();
      if (!entry) break;
      env_.set_if_absent(entry->first, entry->second);
      ++count;
    }
    return count;
  }

 private:
  bool at_end() const { return pos_ >= text_.size(); }
  char peek() const { return text_[pos_]; }
  void skip_blanks() {
    while (!at_end() && is_blank(peek())) ++pos_;
  }
  void skip_to_line_end() {
    while (!at_end() && peek() != '\n') ++pos_;
  }
  void skip_line() {
    skip_to_line_end();
    if (!at_end()) ++pos_;
  }
  // After a value only blanks and a comment may follow on its line; the
  // line end is consumed here, once.
  bool finish_line() {
    skip_blanks();
    if (!at_end() && peek() == '#') skip_to_line_end();
    if (!at_end() && peek() == '\r') ++pos_;
    if (at_end()) return true;
    if (peek() != '\n') return false;
    ++pos_;
    return true;
  }

  std::optional<std::string> parse_name() {
    const size_t start = pos_;
    while (!at_end() && is_name_char(peek(), pos_ == start)) ++pos_;
    if (pos_ == start) return std::nullopt;
    return std::string(text_.substr(start, pos_ - start));
  }

  std::optional<std::pair<std::string, std::string>> parse_entry() {
    auto name = parse_name();
    if (name == "export" && !at_end() && is_blank(peek())) {
      skip_blanks();
      name = parse_name();
    }
    if (!name) return std::nullopt;
    skip_blanks();
    if (at_end() || peek() != '=') return std::nullopt;
    ++pos_;
    skip_blanks();
    std::optional<std::string> value;
    if (!at_end() && peek() == '\'') {
      value = parse_single_quoted();
    } else if (!at_end() && peek() == '"') {
      value = parse_double_quoted();
    } else {
      value = parse_unquoted();
    }
    if (!value || !finish_line()) return std::nullopt;
    return std::pair{std::move(*name), std::move(*value)};
  }

  std::optional<std::string> parse_single_quoted() {
    const size_t close = text_.find('\'', ++pos_);
    if (close == std::string_view::npos) return std::nullopt;
    std::string value(text_.substr(pos_, close - pos_));
    pos_ = close + 1;
    return value;
  }

  std::optional<std::string> parse_double_quoted() {
    ++pos_;
    std::string value;
    while (!at_end()) {
      const char c = text_[pos_++];
      if (c == '"') return value;
      if (c == '\\') {
        if (at_end()) return std::nullopt;
        const char e = text_[pos_++];
        switch (e) {
          case 'n':
            value += '\n';
            break;
          case 'r':
            value += '\r';
            break;
          case 't':
            value += '\t';
            break;
          case '\\':
          case '"':
          case '\'':
          case '$':
            value += e;
            break;
          default:
            value += '\\';
            value += e;
        }
      } else if (c == '$') {
        if (!expand_reference(value)) return std::nullopt;
      } else {
        value += c;
      }
    }
    return std::nullopt;  // unterminated
  }

  std::optional<std::string> parse_unquoted() {
    std::string value;
    while (!at_end() && peek() != '\n' && peek() != '\r') {
      const char c = text_[pos_];
      if (c == '#' && (value.empty() || is_blank(value.back()))) break;
      ++pos_;
      if (c == '$') {
        if (!expand_reference(value)) return std::nullopt;
      } else {
        value += c;
      }
    }
    while (!value.empty() && is_blank(value.back())) value.pop_back();
    return value;
  }

  // Called just after a '$'. An unknown variable expands to nothing; a '$'
  // that starts no name stays as it is.
  bool expand_reference(std::string& out) {
    if (!at_end() && peek() == '{') {
      const size_t close = text_.find('}', pos_);
      if (close == std::string_view::npos) return false;
      const std::string_view name = text_.substr(pos_ + 1, close - pos_ - 1);
      for (size_t i = 0; i < name.size(); ++i)
        if (!is_name_char(name[i], i == 0)) return false;
      if (name.empty()) return false;
      pos_ = close + 1;
      out += env_.get(std::string(name)).value_or("");
      return true;
    }
    auto name = parse_name();
    if (!name) {
      out += '$';
      return true;
    }
    out += env_.get(*name).value_or("");
    return true;
  }

  std::string_view text_;
  const Environment& env_;
  size_t pos_ = 0;
};

}  // namespace

Environment Environment::process() {
  return {
      [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        return value ? std::optional<std::string>(value) : std::nullopt;
      },
      [](const std::string& name, const std::string& value) { setenv(name.c_str(), value.c_str(), 0); },
  };
}

size_t apply_env_text(std::string_view text, const Environment& env) {
  // Editors on some systems begin a UTF-8 file with a byte-order mark.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return Parser(text, env).run();
}

void load_env_file(const std::filesystem::path& path, const Environment& env) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return;
  std::ostringstream content;
  content << file.rdbuf();
  if (file.bad()) return;
  apply_env_text(content.str(), env);
}

}  // namespace tavrel::host
