#include "common/text/utf8.h"

#include <gtest/gtest.h>

namespace tavrel::text {
namespace {

struct LossyCase {
  const char* label;
  std::string input;
  std::string expected;
};

TEST(DecodeUtf8Lossy, ReplacesEachMaximalIllFormedSubsequence) {
  const std::string fffd = "\xEF\xBF\xBD";
  const LossyCase cases[] = {
      {"ascii", "/sbin/launchd", "/sbin/launchd"},
      {"valid multibyte", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"lone continuation",
       "a\x80"
       "b",
       "a" + fffd + "b"},
      {"invalid lead", "\xFF\xFE", fffd + fffd},
      {"truncated three-byte",
       "\xE2\x82"
       "x",
       fffd + "x"},
      {"truncated at end", "x\xF0\x9F\x98", "x" + fffd},
      {"overlong", "\xC0\xAF", fffd + fffd},
      {"surrogate", "\xED\xA0\x80", fffd + fffd + fffd},
      {"above U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_utf8_lossy(c.input), c.expected) << c.label;
}

TEST(CountCodePoints, CountsCharactersRatherThanBytes) {
  EXPECT_EQ(count_code_points(""), 0u);
  EXPECT_EQ(count_code_points("abc"), 3u);
  EXPECT_EQ(count_code_points("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"), 8u);  // é, €, an emoji
  EXPECT_EQ(count_code_points("\xE5\x95\x8F\xE9\xA1\x8C"), 2u);
}

TEST(TrimUnicodeWhitespace, RemovesEveryWhiteSpaceCharacterAtBothEnds) {
  EXPECT_EQ(trim_unicode_whitespace("  \t/bin/a b\r\n"), "/bin/a b");
  EXPECT_EQ(trim_unicode_whitespace("\xC2\xA0\xE3\x80\x80x\xE2\x80\xA8"), "x");  // NBSP, ideographic space, LS
  EXPECT_EQ(trim_unicode_whitespace("\xE2\x80\x8Bx"), "\xE2\x80\x8Bx");          // zero-width space is not White_Space
  EXPECT_EQ(trim_unicode_whitespace("   "), "");
  EXPECT_EQ(trim_unicode_whitespace(""), "");
}

}  // namespace
}  // namespace tavrel::text
