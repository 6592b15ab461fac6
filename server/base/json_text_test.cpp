#include "server/base/json_text.h"

#include <gtest/gtest.h>

namespace tavrel::cloud {
namespace {

using Json = nlohmann::json;

// The fast reader and writer stand in for the library, so they must agree
// with it exactly: same values, same types, same text.
TEST(JsonText, ReadsAndWritesWhatTheLibraryReadsAndWrites) {
  const char* texts[] = {
      R"({})",
      R"([])",
      R"({"b":1,"a":[true,false,null],"c":{"d":"e"}})",
      R"({"n":[0,-0,7,-7,9223372036854775807,-9223372036854775808,18446744073709551615]})",
      R"({"d":[0.5,-1.25,1e10,1.0,2.5e-8,-0.0,123456789.125]})",
      R"({"s":"quote \" backslash \\ slash \/ controls \b\f\n\r\t \u0001 \u001f del \u007f"})",
      R"({"u":"é ü 漢字 😀 \u00e9 \ud83d\ude00"})",
      R"({"dup":1,"dup":2})",
      "  {\"spaced\" :\t[ 1 , 2 ]\n}  ",
      R"({"deep":[[[[[[[[[[{"x":[[[[1]]]]}]]]]]]]]]]})",
      R"("just a string")",
  };
  for (const char* text : texts) {
    const Json expected = Json::parse(text);
    const auto parsed = parse_json(text);
    ASSERT_TRUE(parsed) << text;
    EXPECT_EQ(*parsed, expected) << text;
    EXPECT_EQ(parsed->dump(), expected.dump()) << text;  // also integers' signedness and doubles' form
    EXPECT_EQ(dump_json(expected), expected.dump()) << text;
  }
}

// What the fast reader refuses, or cannot read as the library would, it
// leaves to the library; it never answers differently.
TEST(JsonText, LeavesWhatItCannotReadToTheLibrary) {
  const char* texts[] = {
      "",
      "{",
      R"({"a":})",
      R"({"a":1,})",
      "[1 2]",
      "{\"a\":\"\x01\"}",
      "{\"a\":\"\xff\"}",
      R"({"a":1} trailing)",
      R"({"big":18446744073709551616})",
      "nul",
      "{'a':1}",
  };
  for (const char* text : texts) EXPECT_FALSE(parse_json(text)) << text;
}

// Nesting is bounded before any tree is built, by either reader, so no walk
// of a tree read from outside recurses deeper than the bound.
TEST(JsonText, ReadsNestingUpToTheBoundAndRefusesDeeper) {
  const auto nested = [](size_t depth) {
    return std::string(depth, '[') + "{\"a\":\"]]]\"}" + std::string(depth, ']');  // brackets in strings do not count
  };
  const std::string deepest = nested(kMaxJsonDepth - 1);
  ASSERT_TRUE(parse_json(deepest));
  EXPECT_EQ(parse_json(deepest)->dump(), deepest);
  EXPECT_EQ(json::read(deepest).dump(), deepest);
  for (size_t depth : {kMaxJsonDepth, size_t{100000}}) {
    EXPECT_FALSE(parse_json(nested(depth))) << depth;
    EXPECT_TRUE(json::read(nested(depth)).is_discarded()) << depth;
  }
  EXPECT_TRUE(json::read("{").is_discarded());
  EXPECT_EQ(json::read(R"({"a":[1]})"), Json::parse(R"({"a":[1]})"));
}

TEST(JsonText, RefusesToWriteInvalidUtf8AsTheLibraryDoes) {
  const Json bad = {{"a", std::string("\xc3\x28")}};
  EXPECT_THROW(bad.dump(), Json::type_error);
  EXPECT_THROW(dump_json(bad), Json::type_error);
}

}  // namespace
}  // namespace tavrel::cloud
