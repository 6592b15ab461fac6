#include "server/mail/mail_text.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace tavrel::cloud::mail {
namespace {

// The patterns the scanners replaced, as the reference on short text (on
// long text they overflowed the stack).
std::string plain_text_by_patterns(const std::string& html) {
  std::string text = std::regex_replace(html, std::regex("<br ?/?>"), "\n");
  text = std::regex_replace(text, std::regex("<[^>]*>"), "");
  text = std::regex_replace(text, std::regex("\n[ \t]+"), "\n");
  return std::regex_replace(text, std::regex("\n{3,}"), "\n\n");
}

std::vector<std::string> links_by_pattern(const std::string& text) {
  std::vector<std::string> links;
  const std::regex link(R"(https?://[^\s"<>]+)");
  for (std::sregex_iterator it(text.begin(), text.end(), link), last; it != last; ++it) links.push_back(it->str());
  return links;
}

TEST(MailText, ReadsShortTextAsThePatternsDid) {
  for (const std::string html :
       {"<p>Hello <b>Ada</b>,</p><p>Join:</p>", "a<br>b<br/>c<br />d<br >e<br  />f<BR>g", "x < y and y > z", "<a<b>c>d",
        "<unclosed", "a<b", "line\n   indented\n\t\ttabbed\n \n \n\nend", "\n\n\n\n", "a\n \t \n \nb",
        "<p>\n  <a href=\"https://x.test/?a=1&b=2\">link</a>\n</p>", "", "<br>\n <br>", "tail \n"}) {
    EXPECT_EQ(plain_text_of(html), plain_text_by_patterns(html)) << html;
  }
  for (const std::string text : {"see https://a.test/x?y=1 and http://b.test.", "http://", "https://\"q\"",
                                 "xhttps://a.b<c", "httphttp://z", "http://http://z", "<https://in.test>", "none"}) {
    EXPECT_EQ(links_in(text), links_by_pattern(text)) << text;
  }
}

TEST(MailText, ReadsTextOfAnyLengthInOnePass) {
  const std::string letters(400000, 'a');
  EXPECT_EQ(plain_text_of("<" + letters), "<" + letters);
  EXPECT_EQ(plain_text_of("<p>x</p>\n" + std::string(400000, ' ') + "y"), "x\ny");
  EXPECT_EQ(plain_text_of(std::string(400000, '\n')), "\n\n");
  EXPECT_EQ(links_in("Hello https://" + letters + ",\n"), std::vector<std::string>{"https://" + letters + ","});
  EXPECT_FALSE(is_mail_address(letters + "@" + letters + ".test"));
}

TEST(MailText, TellsMailAddressesByTheirShape) {
  struct Case {
    const char* text;
    bool address;
  };
  const Case cases[] = {
      {"ada@example.test", true},
      {"a@b.c", true},
      {"a.b+c@d-e.example", true},
      {"@example.test", false},
      {"ada@", false},
      {"ada@example", false},
      {"ada@.test", false},
      {"ada@example.", false},
      {"a@b@c.d", false},
      {"ada @example.test", false},
      {"<ada@example.test>", false},
      {"ada\n@x.test", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_mail_address(c.text), c.address) << c.text;
  EXPECT_TRUE(is_mail_address(std::string(240, 'a') + "@example.test"));
  EXPECT_FALSE(is_mail_address(std::string(250, 'a') + "@example.test"));  // past 254 bytes
}

}  // namespace
}  // namespace tavrel::cloud::mail
