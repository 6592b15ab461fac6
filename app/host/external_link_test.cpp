#include "app/host/external_link.h"

#include <gtest/gtest.h>

namespace tavrel::host {
namespace {

TEST(ExternalLink, HandsOnlyWebAddressesToTheBrowser) {
  struct Case {
    const char* uri;
    bool passed;
  };
  const Case cases[] = {
      {"https://tavrel.daily.co/pairing-abc", true},
      {"http://pad.example/room?id=1#top", true},
      {"HTTPS://Pad.example", true},
      {"https://pad.example?x=1", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"tavrel://localhost/index.html", false},
      {"mailto:ann@example.test", false},
      {"https:pad.example", false},
      {"https:///path-without-host", false},
      {"https://", false},
      {"https://pad.example/a b", false},
      {"https://pad.example/\n", false},
      {"", false},
      {"pad.example", false},
  };
  for (const auto& c : cases) {
    const auto address = browser_address(c.uri);
    EXPECT_EQ(address.has_value(), c.passed) << c.uri;
    if (address) {
      EXPECT_EQ(*address, c.uri);
    }
  }
}

}  // namespace
}  // namespace tavrel::host
