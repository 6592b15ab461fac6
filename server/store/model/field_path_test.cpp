#include "server/store/model/field_path.h"

#include <gtest/gtest.h>

namespace tavrel::cloud::store {
namespace {

TEST(FieldPath, ParsesDottedAndQuotedPathsAndFormatsThemBack) {
  struct Case {
    const char* text;
    FieldPath path;
    const char* formatted;
  };
  const Case cases[] = {
      {"candidates", {"candidates"}, "candidates"},        {"a.b.c", {"a", "b", "c"}, "a.b.c"},
      {"`my field`.x", {"my field", "x"}, "`my field`.x"}, {"`a.b`", {"a.b"}, "`a.b`"},
      {"`back\\`tick`", {"back`tick"}, "`back\\`tick`"},   {"`1abc`", {"1abc"}, "`1abc`"},
  };
  for (const auto& c : cases) {
    auto path = parse_field_path(c.text);
    ASSERT_TRUE(path) << c.text;
    EXPECT_EQ(path.value(), c.path) << c.text;
    EXPECT_EQ(format_field_path(c.path), c.formatted);
  }
  for (const char* bad : {"", ".", "a.", ".a", "a..b", "``", "`open", "a/b", "a[0]", "`a`b"})
    EXPECT_FALSE(parse_field_path(bad)) << bad;
}

TEST(FieldPath, SetsAndDeletesInsideMaps) {
  Json fields = Json::object();
  set_field(fields, {"a", "b"}, {{"stringValue", "x"}});
  set_field(fields, {"a", "c"}, {{"integerValue", "1"}});
  ASSERT_NE(find_field(fields, {"a", "b"}), nullptr);
  EXPECT_EQ(*find_field(fields, {"a", "b"}), Json({{"stringValue", "x"}}));
  delete_field(fields, {"a", "b"});
  EXPECT_EQ(find_field(fields, {"a", "b"}), nullptr);
  EXPECT_NE(find_field(fields, {"a", "c"}), nullptr);
  set_field(fields, {"a", "c", "d"}, {{"booleanValue", true}});  // replaces a non-map on the way
  EXPECT_EQ(*find_field(fields, {"a", "c", "d"}), Json({{"booleanValue", true}}));
  delete_field(fields, {"missing", "x"});  // nothing to delete is fine
}

}  // namespace
}  // namespace tavrel::cloud::store
