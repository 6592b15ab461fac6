#include "app/reports/win_ansi.h"

#include <gtest/gtest.h>

namespace tavrel::reports {
namespace {

TEST(WinAnsi, EncodesItsCharactersAndReplacesEachOtherCharacterWithOneQuestionMark) {
  struct Case {
    std::string utf8;
    std::string win_ansi;
  };
  const Case cases[] = {
      {"Plain ASCII (1+1)", "Plain ASCII (1+1)"},
      {"café ÿ ß", "caf\xE9 \xFF \xDF"},
      {"€ “quoted” – — ™ Ÿ", "\x80 \x93quoted\x94 \x96 \x97 \x99 \x9F"},
      {"Имя", "???"},
      {"名前", "??"},
      {"😀!", "?!"},
      {"line\nbreak\ttab\x7F", "line?break?tab?"},
      {"\xC2\x81", "?"},  // U+0081, a C1 control WinAnsi leaves unassigned
      {"a\xFF"
       "b\xE2\x82",
       "a?b?"},  // ill-formed bytes, each sequence one character
  };
  for (const Case& c : cases) EXPECT_EQ(to_win_ansi(c.utf8), c.win_ansi) << c.utf8;
}

}  // namespace
}  // namespace tavrel::reports
