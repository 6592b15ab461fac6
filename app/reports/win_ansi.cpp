#include "app/reports/win_ansi.h"

#include <cstdint>

#include "common/text/utf8.h"

namespace tavrel::reports {
namespace {

// The characters WinAnsiEncoding places at 0x80–0x9F, where Latin-1 has
// control codes; 0x81, 0x8D, 0x8F, 0x90 and 0x9D are unassigned.
constexpr char32_t kHighControlRange[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char encode(char32_t c) {
  if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (unsigned i = 0; i < 32; ++i)
    if (kHighControlRange[i] == c && c != 0) return static_cast<char>(0x80 + i);
  return '?';
}

}  // namespace

std::string to_win_ansi(std::string_view utf8) {
  // Lossy decoding first turns each ill-formed sequence into one U+FFFD,
  // which then becomes one "?" like any other character outside the set.
  const std::string text = text::decode_utf8_lossy(utf8);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<uint8_t>(text[i]);
    const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3F);
    out.push_back(encode(c));
    i += length;
  }
  return out;
}

}  // namespace tavrel::reports
