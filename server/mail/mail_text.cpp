#include "server/mail/mail_text.h"

#include <algorithm>

namespace tavrel::cloud::mail {
namespace {

// The blanks of the patterns these scanners replaced (ECMAScript's \s over
// bytes).
bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

bool ends_link(char c) { return blank(c) || c == '"' || c == '<' || c == '>'; }

// The length of the line break tag at the start of `text`, or 0.
size_t line_break_tag(std::string_view text) {
  for (std::string_view tag : {"<br>", "<br/>", "<br >", "<br />"})
    if (text.starts_with(tag)) return tag.size();
  return 0;
}

}  // namespace

std::string plain_text_of(std::string_view html) {
  // Tags first: what is left of them decides where lines start.
  std::string untagged;
  untagged.reserve(html.size());
  for (size_t i = 0; i < html.size();) {
    if (html[i] != '<') {
      untagged += html[i++];
      continue;
    }
    if (const size_t n = line_break_tag(html.substr(i))) {
      untagged += '\n';
      i += n;
      continue;
    }
    const size_t close = html.find('>', i);
    if (close == std::string_view::npos) {  // no tag ends here, nor after
      untagged.append(html.substr(i));
      break;
    }
    i = close + 1;
  }
  std::string text;
  text.reserve(untagged.size());
  size_t newlines = 0;  // in a row, blanks between them dropped
  bool line_start = false;
  for (const char c : untagged) {
    if (c == '\n') {
      if (++newlines <= 2) text += c;
      line_start = true;
      continue;
    }
    if (line_start && (c == ' ' || c == '\t')) continue;
    newlines = 0;
    line_start = false;
    text += c;
  }
  return text;
}

bool is_mail_address(std::string_view text) {
  if (text.size() > 254 ||
      std::any_of(text.begin(), text.end(), [](char c) { return blank(c) || c == '<' || c == '>'; }))
    return false;
  const size_t at = text.find('@');
  if (at == 0 || at == std::string_view::npos || text.find('@', at + 1) != std::string_view::npos) return false;
  const std::string_view domain = text.substr(at + 1);
  return domain.size() >= 3 && domain.find('.', 1) < domain.size() - 1;
}

std::vector<std::string> links_in(std::string_view text) {
  std::vector<std::string> links;
  for (size_t i = text.find("http"); i != std::string_view::npos; i = text.find("http", i)) {
    const std::string_view rest = text.substr(i);
    const size_t scheme = rest.starts_with("https://") ? 8 : rest.starts_with("http://") ? 7 : 0;
    if (scheme == 0) {
      i += 4;
      continue;
    }
    size_t end = i + scheme;
    while (end < text.size() && !ends_link(text[end])) ++end;
    if (end > i + scheme) links.emplace_back(text.substr(i, end - i));
    i = end;
  }
  return links;
}

}  // namespace tavrel::cloud::mail
