// Text helpers for bytes that come from outside (other programs' output).
#pragma once

#include <string>
#include <string_view>

namespace tavrel::text {

// Decodes bytes as UTF-8 and returns valid UTF-8: each maximal ill-formed
// subsequence becomes one U+FFFD, as the Unicode standard recommends.
std::string decode_utf8_lossy(std::string_view bytes);

// The number of code points of valid UTF-8 text: what a user counts as
// characters, where the byte count would count most scripts two to four times.
size_t count_code_points(std::string_view text);

// Removes Unicode White_Space characters from both ends of valid UTF-8 text.
std::string_view trim_unicode_whitespace(std::string_view text);

}  // namespace tavrel::text
