#include "app/connectors/video_room.h"

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "common/testing/fake_upstream.h"
#include "common/text/utf8.h"

namespace tavrel::connectors {
namespace {

using tavrel::testing::FakeUpstream;
using tavrel::testing::http_answer;
using tavrel::testing::http_answer_cut_off;

using Json = nlohmann::json;

TEST(CreateVideoRoom, AcceptsOnlyAStringAtRoomUrlOfASuccessfulAnswer) {
  const std::string room = R"({"room":{"url":"https://tavrel.daily.co/abc","name":"abc"}})";
  struct Case {
    std::string answer;
    std::string outcome;  // the URL, or the error text's start
  };
  for (const auto& c : std::vector<Case>{
           {http_answer(200, "application/json", room), "https://tavrel.daily.co/abc"},
           {http_answer(201, "application/json", R"({"room":{"url":""}})"), ""},
           {http_answer(200, "application/json", R"({"data":{"room":{"url":"https://x.daily.co/a"}}})"),
            "❌ Malformed response: missing room URL"},
           {http_answer(200, "application/json", R"({"room":{"url":42}})"), "❌ Malformed response: missing room URL"},
           {http_answer(200, "application/json", "[1]"), "❌ Malformed response: missing room URL"},
           {http_answer(200, "text/html", "<p>ok</p>"), "❌ Failed to parse response: "},
           {http_answer(503, "application/json", R"({"error":{"code":503}})"),
            R"(❌ Server returned error: {"error":{"code":503}})"},
           {http_answer(500, "text/html", "<h1>Oops</h1>"), "❌ Server returned error: <h1>Oops</h1>"},
           {http_answer(500, "text/html", "<h1>\xe2\x82</h1>"), "❌ Server returned error: <h1>\uFFFD</h1>"},
           {http_answer(200, "text/html", "\xff\xfe"), "❌ Failed to parse response: "},
           {http_answer_cut_off(500, "<h1>"), "❌ Server returned error: Unknown error"},
           {http_answer_cut_off(200, R"({"room":)"), "❌ Failed to parse response: "},
       }) {
    FakeUpstream upstream(c.answer);
    auto r = perform(create_video_room(upstream.origin(), "Backend \"round\""));
    if (c.outcome.starts_with("❌")) {
      ASSERT_FALSE(r.ok()) << r.value();
      EXPECT_TRUE(r.error().starts_with(c.outcome)) << r.error();
      EXPECT_EQ(text::decode_utf8_lossy(r.error()), r.error()) << "not valid UTF-8";
    } else {
      ASSERT_TRUE(r.ok()) << r.error();
      EXPECT_EQ(r.value(), c.outcome);
    }
    const std::string& sent = upstream.request();
    EXPECT_TRUE(sent.starts_with("POST /createVideoRoom HTTP/1.1\r\n")) << sent;
    EXPECT_TRUE(sent.ends_with("\r\n\r\n{\"sessionName\":\"Backend \\\"round\\\"\"}")) << sent;
  }
}

TEST(CreateVideoRoom, NamesAnUnnamedRoomAfterTheTimeButSendsAnEmptyNameAsIs) {
  const auto seconds = [] {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  const auto before = seconds();
  FakeUpstream unnamed(http_answer(200, "application/json", R"({"room":{"url":"u"}})"));
  ASSERT_TRUE(perform(create_video_room(unnamed.origin(), std::nullopt)).ok());
  const std::string sent = unnamed.request().substr(unnamed.request().find("\r\n\r\n") + 4);
  const std::string name = Json::parse(sent)["sessionName"];
  ASSERT_TRUE(name.starts_with("tavrel-")) << name;
  const auto stamp = std::stoll(name.substr(7));
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, seconds());

  FakeUpstream empty(http_answer(200, "application/json", R"({"room":{"url":"u"}})"));
  ASSERT_TRUE(perform(create_video_room(empty.origin(), "")).ok());
  EXPECT_TRUE(empty.request().ends_with("{\"sessionName\":\"\"}"));

  auto unreachable = perform(create_video_room("http://127.0.0.1:1", "x"));
  ASSERT_FALSE(unreachable.ok());
  EXPECT_TRUE(unreachable.error().starts_with("❌ Failed to call createVideoRoom: ")) << unreachable.error();
}

}  // namespace
}  // namespace tavrel::connectors
