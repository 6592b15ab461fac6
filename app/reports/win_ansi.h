// Text for the report's built-in Helvetica, which is set in WinAnsiEncoding.
#pragma once

#include <string>
#include <string_view>

namespace tavrel::reports {

// Encodes UTF-8 as WinAnsiEncoding bytes. A character the encoding has no
// glyph for (other scripts, emoji, control characters) becomes one "?", so
// a replaced name stays visibly replaced instead of turning into mojibake;
// an ill-formed byte sequence counts as one such character.
std::string to_win_ansi(std::string_view utf8);

}  // namespace tavrel::reports
