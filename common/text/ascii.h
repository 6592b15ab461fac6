// ASCII case folding, for protocol texts: header names, e-mail addresses.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace tavrel::text {

inline std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace tavrel::text
