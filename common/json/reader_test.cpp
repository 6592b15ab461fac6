#include "common/json/reader.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrel::json {
namespace {

using Json = nlohmann::json;

std::string nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(BoundedReader, ReadsJsonWithinTheBoundAndRefusesAnythingElseWithoutThrowing) {
  EXPECT_EQ(read(R"({"a":[1,"x",null]})"), Json::parse(R"({"a":[1,"x",null]})"));
  EXPECT_EQ(read(nested(kMaxDepth)).dump(), nested(kMaxDepth));
  for (const std::string& text : {nested(kMaxDepth + 1), nested(100000), std::string("{\"a\":"), std::string("\xff"),
                                  std::string(), std::string("[1] [2]")})
    EXPECT_TRUE(read(text).is_discarded()) << text.substr(0, 40);
}

TEST(BoundedReader, ReadsMembersWithTheirTypeChecked) {
  const Json object = Json::parse(R"({"s":"x","n":5,"b":true,"t":"true"})");
  EXPECT_EQ(string_or(object, "s", ""), "x");
  EXPECT_EQ(string_or(object, "missing", "fallback"), "fallback");
  EXPECT_EQ(string_or(object, "n", ""), std::nullopt);
  EXPECT_EQ(string_or(Json::array(), "s", "fallback"), "fallback");
  EXPECT_EQ(bool_or(object, "b", false), true);
  EXPECT_EQ(bool_or(object, "missing", false), false);
  EXPECT_EQ(bool_or(object, "t", false), std::nullopt);
}

}  // namespace
}  // namespace tavrel::json
