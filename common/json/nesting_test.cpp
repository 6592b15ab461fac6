#include "common/json/nesting.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrel::json {
namespace {

std::string nested(size_t depth, char open, char close) { return std::string(depth, open) + std::string(depth, close); }

TEST(NestsDeeperThan, CountsArraysAndObjectsOutsideStringsOnly) {
  struct Case {
    const char* label;
    std::string text;
    size_t limit;
    bool deeper;
  };
  const Case cases[] = {
      {"flat", R"({"a":1,"b":[1,2]})", 2, false},
      {"at the limit", nested(3, '[', ']'), 3, false},
      {"one past", nested(4, '[', ']'), 3, true},
      {"objects count", R"({"a":{"b":{"c":{}}}})", 3, true},
      {"siblings do not add up", R"([[1],[2],[3],[4]])", 2, false},
      {"brackets in strings", R"(["[[[[{{{{"])", 1, false},
      {"escaped quote keeps the string open", R"(["\"[[[["])", 1, false},
      {"escaped backslash closes it", R"(["\\",[[[]]]])", 3, true},
      {"unterminated string", "[\"[[[[", 1, false},
      {"not JSON", "]]]}}}[[", 1, true},
      {"very deep", nested(100000, '[', ']'), 128, true},
      {"empty", "", 0, false},
  };
  for (const auto& c : cases) EXPECT_EQ(nests_deeper_than(c.text, c.limit), c.deeper) << c.label;
}

}  // namespace
}  // namespace tavrel::json
