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

TEST(PageChannel, BootstrapScriptHandsTheTokenToThePage) {
  EXPECT_EQ(page_bootstrap_script("abc", "http"),
            R"(window.__tavrelBridge = Object.freeze({"token":"abc","transport":"http"});)");
}

}  // namespace
}  // namespace tavrel::bridge
