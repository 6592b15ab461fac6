#include "app/bridge/page_channel.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavrel::bridge {
namespace {

TEST(PageChannel, AcceptsCallsCarryingThisRunsTokenOnly) {
  const std::string token = new_page_token();
  EXPECT_EQ(token.size(), 64u);
  EXPECT_NE(token, new_page_token());

  auto call = parse_page_call(R"({"token":")" + token + R"(","command":"list_processes","args":{"a":1}})", token);
  ASSERT_TRUE(call.ok()) << call.error();
  EXPECT_EQ(call.value().command, "list_processes");
  EXPECT_EQ(call.value().args, Json::parse(R"({"a":1})"));

  std::string other = token;
  other[0] = other[0] == 'a' ? 'b' : 'a';
  const std::vector<std::string> refused = {
      R"({"command":"list_processes","args":{}})",
      R"({"token":")" + other + R"(","command":"list_processes"})",
      R"({"token":")" + token.substr(1) + R"(","command":"list_processes"})",
      R"({"token":7,"command":"list_processes"})",
      std::string("not json"),
      R"({"token":")" + token + R"(","command":5})",
  };
  for (const std::string& text : refused) EXPECT_FALSE(parse_page_call(text, token).ok()) << text;
}

// A call nested deeper than any command's arguments is refused before it is
// read: copying or walking it overflowed the stack, token or not.
TEST(PageChannel, RefusesCallsNestedDeeperThanArgumentsGo) {
  const std::string token = new_page_token();
  const auto nested = [](int depth, const std::string& inner) {
    return std::string(depth, '[') + inner + std::string(depth, ']');
  };
  const std::string deep = nested(100000, "");
  const std::vector<std::string> refused = {
      R"({"args":)" + deep + R"(,"token":")" + token + R"(","command":"list_processes"})",
      R"({"token":")" + token + R"(","command":"list_processes","args":{"a":)" + deep + "}}",
      R"({"token":")" + token + R"(","command":"list_processes","args":{"a":")" + deep + R"(",)" + deep + "}",
  };
  for (const std::string& text : refused) {
    auto call = parse_page_call(text, token);
    ASSERT_FALSE(call.ok()) << text.substr(0, 80);
    EXPECT_EQ(call.error(), "the bridge call is nested too deeply");
  }
  // Brackets inside strings are text, not nesting.
  auto call = parse_page_call(R"({"token":")" + token + R"(","command":"list_processes","args":{"a":")" + deep +
                                  R"(","b":)" + nested(20, "1") + "}}",
                              token);
  ASSERT_TRUE(call.ok()) << call.error();
  EXPECT_EQ(call.value().args["a"], deep);
}

TEST(PageChannel, BootstrapScriptHandsTheTokenToThePage) {
  EXPECT_EQ(page_bootstrap_script("abc", "http"),
            R"(window.__tavrelBridge = Object.freeze({"token":"abc","transport":"http"});)");
}

}  // namespace
}  // namespace tavrel::bridge
