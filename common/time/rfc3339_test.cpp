#include "common/time/rfc3339.h"

#include <gtest/gtest.h>

namespace tavrel::time {
namespace {

TEST(FormatRfc3339, UsesTheFewestFractionDigitsThatHoldTheValue) {
  const int64_t s = 1741082400;  // 2025-03-04T10:00:00Z
  struct Case {
    int32_t nanos;
    const char* z;
  };
  const Case cases[] = {
      {0, "2025-03-04T10:00:00Z"},
      {123'000'000, "2025-03-04T10:00:00.123Z"},
      {123'456'000, "2025-03-04T10:00:00.123456Z"},
      {123'456'789, "2025-03-04T10:00:00.123456789Z"},
      {1'000, "2025-03-04T10:00:00.000001Z"},
      {100'000'000, "2025-03-04T10:00:00.100Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_rfc3339({s, c.nanos}), c.z);
  EXPECT_EQ(format_rfc3339({s, 123'000'000}, UtcSuffix::PlusZero), "2025-03-04T10:00:00.123+00:00");
  EXPECT_EQ(format_rfc3339({0, 0}), "1970-01-01T00:00:00Z");
  EXPECT_EQ(format_rfc3339({951782400, 0}), "2000-02-29T00:00:00Z");
}

TEST(ParseRfc3339, ReadsOffsetsAndFractionsAndRefusesMalformedTexts) {
  EXPECT_EQ(parse_rfc3339("2025-03-04T10:00:00Z"), (Instant{1741082400, 0}));
  EXPECT_EQ(parse_rfc3339("2025-03-04T11:30:00.5+01:30"), (Instant{1741082400, 500'000'000}));
  EXPECT_EQ(parse_rfc3339("2025-03-04T10:00:00.123456789+00:00"), (Instant{1741082400, 123'456'789}));
  EXPECT_EQ(parse_rfc3339("1969-12-31T23:59:59Z"), (Instant{-1, 0}));
  for (const char* bad : {"", "2025-03-04", "2025-03-04T10:00:00", "2025-02-29T00:00:00Z", "2025-13-01T00:00:00Z",
                          "2025-03-04T24:00:00Z", "2025-03-04T10:00:00.Z", "2025-03-04T10:00:00.1234567891Z",
                          "2025-03-04T10:00:00Zjunk", "2025-03-04 10:00:00Z", "0000-01-01T00:00:00Z"})
    EXPECT_FALSE(parse_rfc3339(bad)) << bad;
}

TEST(Rfc3339, RoundTripsThroughText) {
  for (Instant i : {Instant{1741082400, 1}, Instant{253402300799, 999'999'999}, Instant{-62135596800, 0}})
    EXPECT_EQ(parse_rfc3339(format_rfc3339(i)), i);
}

}  // namespace
}  // namespace tavrel::time
