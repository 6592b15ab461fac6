// Text of a person's choosing (a display name, a session's name) that goes
// into a mail we send: mail readers turn whatever looks like an address
// into a link, and a name would carry a stranger's link into a message of
// ours. Every "://" and every dot between two letters or digits (and the
// full stops mail readers take for dots) is bracketed, so nothing reads as
// an address and the text stays readable: "evil[.]example".
#pragma once

#include <string>
#include <string_view>

namespace tavrel::cloud::mail {

inline std::string unlinked_text(std::string_view text) {
  const auto alnum = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           static_cast<unsigned char>(c) >= 0x80;
  };
  // U+3002, U+FF0E and U+FF61, in UTF-8.
  constexpr std::string_view kWideStops[] = {"\xE3\x80\x82", "\xEF\xBC\x8E", "\xEF\xBD\xA1"};
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i).starts_with("://")) {
      out += "[:]//";
      i += 2;
      continue;
    }
    bool wide = false;
    for (const auto stop : kWideStops)
      if (text.substr(i).starts_with(stop)) {
        out += "[.]";
        i += stop.size() - 1;
        wide = true;
        break;
      }
    if (wide) continue;
    if (text[i] == '.' && i > 0 && i + 1 < text.size() && alnum(text[i - 1]) && alnum(text[i + 1])) {
      out += "[.]";
      continue;
    }
    out += text[i];
  }
  return out;
}

}  // namespace tavrel::cloud::mail
