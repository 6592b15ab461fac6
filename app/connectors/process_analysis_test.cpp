#include "app/connectors/process_analysis.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/testing/fake_upstream.h"
#include "common/text/utf8.h"

namespace tavrel::connectors {
namespace {

using tavrel::testing::FakeUpstream;
using tavrel::testing::http_answer;
using tavrel::testing::http_answer_cut_off;

using Json = nlohmann::json;

std::string gemini(const std::string& text) {
  return Json{{"candidates", {{{"content", {{"parts", {{{"text", text}}}}}}}}}}.dump();
}

TEST(RecommendationItems, KeepsDashAndFirstNumberedLinesWithoutTheirMarks) {
  struct Case {
    std::string text;
    std::vector<std::string> items;
  };
  for (const auto& c : std::vector<Case>{
           {"Verdict:\n- Zoom is running\n- Close Cluely\n", {"Zoom is running", "Close Cluely"}},
           {"1. first\n2. second\n3. third", {"first"}},
           {"- 3 apps found\n-\n  -  indented", {"apps found", "", "indented"}},
           {"Verdict:\r\n- a\r\n- b\r\n", {"a", "b"}},
           {"Nothing of note.\nAll clear", {}},
           {"\u00a0- non-breaking\u2003", {"non-breaking"}},
           {"-\u00a0 9. mixed", {"mixed"}},
           {"", {}},
       })
    EXPECT_EQ(recommendation_items(c.text), c.items) << c.text;
}

TEST(AnalyzeProcessesWithAi, SendsTheListAndReadsOnlyTheVerdictText) {
  struct Case {
    std::string answer;
    std::string outcome;  // the items joined by "|", or the error text's start
  };
  for (const auto& c : std::vector<Case>{
           {http_answer(200, "application/json", gemini("Heading\n- one\n- two\n")), "one|two"},
           {http_answer(500, "application/json", gemini("- judged anyway")), "judged anyway"},
           {http_answer(200, "application/json", R"({"candidates":[]})"), "❌ Malformed Gemini response"},
           {http_answer(200, "application/json", R"({"candidates":[{"content":{"parts":[{"text":7}]}}]})"),
            "❌ Malformed Gemini response"},
           {http_answer(200, "application/json", R"({"candidates":[{"content":{}}]})"), "❌ Malformed Gemini response"},
           {http_answer(500, "application/json", R"({"error":{"code":500,"message":"boom"}})"),
            "❌ Malformed Gemini response"},
           {http_answer(403, "application/json", R"({"error":{"code":403,"status":"PERMISSION_DENIED"}})"),
            "❌ Malformed Gemini response"},
           {http_answer(502, "text/html", "<html><body>Bad gateway</body></html>"), "❌ Failed to parse JSON: "},
           {http_answer(200, "application/json", "{\"candidates\":"), "❌ Failed to parse JSON: "},
           {http_answer(502, "text/html", "\xff<html>"), "❌ Failed to parse JSON: "},
           {http_answer_cut_off(200, gemini("- one").substr(0, 20)), "❌ Cloud function error: "},
       }) {
    FakeUpstream upstream(c.answer);
    auto r = perform(analyze_processes_with_ai(upstream.origin(), {{"12", "/bin/zsh"}, {"7", "C:\\\"odd\" \x01"}}));
    if (r.ok()) {
      std::string joined;
      for (const auto& item : r.value()) joined += (joined.empty() ? "" : "|") + item;
      EXPECT_EQ(joined, c.outcome);
    } else {
      EXPECT_TRUE(r.error().starts_with(c.outcome)) << r.error();
      EXPECT_EQ(text::decode_utf8_lossy(r.error()), r.error()) << "not valid UTF-8";
    }
    const std::string& sent = upstream.request();
    EXPECT_TRUE(sent.starts_with("POST /analyzeProcesses HTTP/1.1\r\n")) << sent;
    EXPECT_NE(sent.find("Content-Type: application/json\r\n"), std::string::npos);
    EXPECT_EQ(sent.substr(sent.find("\r\n\r\n") + 4),
              R"({"processes":[{"pid":"12","name":"/bin/zsh"},{"pid":"7","name":"C:\\\"odd\" \u0001"}]})");
  }

  FakeUpstream empty(http_answer(200, "application/json", gemini("")));
  auto none = perform(analyze_processes_with_ai(empty.origin(), {}));
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none.value().empty());
  EXPECT_TRUE(empty.request().ends_with("\r\n\r\n{\"processes\":[]}"));

  auto unreachable = perform(analyze_processes_with_ai("http://127.0.0.1:1", {}));
  ASSERT_FALSE(unreachable.ok());
  EXPECT_TRUE(unreachable.error().starts_with("❌ Cloud function error: ")) << unreachable.error();
  EXPECT_EQ(std::string("❌ Malformed Gemini response").size(), 29u);
}

}  // namespace
}  // namespace tavrel::connectors
