#include "server/mail/unlinked_text.h"

#include <gtest/gtest.h>

namespace tavrel::cloud::mail {
namespace {

TEST(UnlinkedText, LeavesNothingThatReadsAsAnAddress) {
  const std::pair<const char*, const char*> cases[] = {
      {"WIN A PRIZE at https://evil.example", "WIN A PRIZE at https[:]//evil[.]example"},
      {"www.evil.example/claim", "www[.]evil[.]example/claim"},
      {"win@evil.example", "win@evil[.]example"},
      {"evil\xE3\x80\x82"
       "example",
       "evil[.]example"},
      {"Ada Lovelace", "Ada Lovelace"},
      {"J. Smith.", "J. Smith."},
      {"...", "..."},
      {"", ""},
  };
  for (const auto& [text, unlinked] : cases) EXPECT_EQ(unlinked_text(text), unlinked) << text;
}

}  // namespace
}  // namespace tavrel::cloud::mail
