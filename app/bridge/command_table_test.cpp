// The report and typing commands as the page calls them: names, argument
// decoding and the shape of their answers.
#include "app/bridge/command_table.h"
#include "app/reports/scratch_folder_test_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <future>

namespace tavrel::bridge {
namespace {

namespace fs = std::filesystem;

Answer call(const Dispatcher& dispatcher, std::string_view name, Json args) {
  Answer answer;
  dispatcher.dispatch(name, std::move(args), [&](Answer a) { answer = std::move(a); });
  return answer;
}

class ReportCommand : public reports::InScratchFolder {
 protected:
  Dispatcher dispatcher_{command_table(), 1};
};

TEST_F(ReportCommand, WritesTheReportAndAnswersItsFileName) {
  const Json args = Json::parse(R"({"sessionId": "AbC123xyZ789", "qnaEntries": [
      {"question": "Why?", "answer": "Because.", "askedBy": "u1", "createdAt": "2025-03-04T10:15:30.000Z"},
      {"question": "", "answer": "", "askedBy": "", "createdAt": "", "extra": 1}]})");
  Answer answer = call(dispatcher_, "generate_qna_pdf", args);
  ASSERT_TRUE(answer.ok) << answer.error;
  EXPECT_EQ(answer.value, "qna_AbC123xyZ789.pdf");
  EXPECT_TRUE(fs::is_regular_file("qna_AbC123xyZ789.pdf"));
}

TEST_F(ReportCommand, RefusesMalformedArgumentsNamingThemAndWritesNothing) {
  struct Case {
    const char* args;
    const char* named;
  };
  const Case cases[] = {
      {R"({"qnaEntries": []})", "sessionId"},
      {R"({"sessionId": 7, "qnaEntries": []})", "sessionId"},
      {R"({"sessionId": "S"})", "qnaEntries"},
      {R"({"sessionId": "S", "qnaEntries": {}})", "qnaEntries"},
      {R"({"sessionId": "S", "qnaEntries": [{"question": "q", "answer": "a", "createdAt": ""}]})", "askedBy"},
      {R"({"sessionId": "S", "qnaEntries": [{"question": "q", "answer": null, "askedBy": "", "createdAt": ""}]})",
       "answer"},
  };
  for (const Case& c : cases) {
    Answer answer = call(dispatcher_, "generate_qna_pdf", Json::parse(c.args));
    EXPECT_FALSE(answer.ok) << c.args;
    EXPECT_NE(answer.error.find(c.named), std::string::npos) << answer.error;
    EXPECT_NE(answer.error.find("generate_qna_pdf"), std::string::npos) << answer.error;
  }
  EXPECT_TRUE(fs::is_empty(folder_));
}

// The evidence report runs on a worker; its answer comes from there.
Answer call_and_wait(const Dispatcher& dispatcher, std::string_view name, Json args) {
  std::promise<Answer> answered;
  dispatcher.dispatch(name, std::move(args), [&](Answer a) { answered.set_value(std::move(a)); });
  return answered.get_future().get();
}

TEST_F(ReportCommand, WritesTheEvidenceReportAndAnswersItsNameAndFolder) {
  const Json args = Json::parse(R"({"sessionId": "AbC123xyZ789", "report": {"title": "Session report",
      "lines": [{"style": "title", "text": "Session report"}, {"style": "item", "text": "Cluely, PID 42"}]}})");
  Answer answer = call_and_wait(dispatcher_, "generate_session_report", args);
  ASSERT_TRUE(answer.ok) << answer.error;
  EXPECT_EQ(answer.value, (Json{{"fileName", "report_AbC123xyZ789.pdf"}, {"folder", fs::current_path().string()}}));
  EXPECT_TRUE(fs::is_regular_file("report_AbC123xyZ789.pdf"));
}

TEST_F(ReportCommand, RefusesAMalformedEvidenceReportNamingWhatIsWrongAndWritesNothing) {
  struct Case {
    const char* args;
    const char* named;
  };
  const Case cases[] = {
      {R"({"report": {"title": "t", "lines": []}})", "sessionId"},
      {R"({"sessionId": "S"})", "report"},
      {R"({"sessionId": "S", "report": {"lines": []}})", "title"},
      {R"({"sessionId": "S", "report": {"title": "t", "lines": {}}})", "lines"},
      {R"({"sessionId": "S", "report": {"title": "t", "lines": [{"style": "text"}]}})", "line 0: member text"},
      {R"({"sessionId": "S", "report": {"title": "t", "lines": [{"style": "huge", "text": "x"}]}})", "unknown style"},
      {R"({"sessionId": "../S", "report": {"title": "t", "lines": []}})", "cannot name a report file"},
  };
  for (const Case& c : cases) {
    Answer answer = call_and_wait(dispatcher_, "generate_session_report", Json::parse(c.args));
    EXPECT_FALSE(answer.ok) << c.args;
    EXPECT_NE(answer.error.find(c.named), std::string::npos) << answer.error;
  }
  EXPECT_TRUE(fs::is_empty(folder_));
}

TEST(InputActivityCommand, AnswersABooleanEvenWithoutADisplay) {
  unsetenv("DISPLAY");
  Dispatcher dispatcher(command_table(), 1);
  Answer answer = call(dispatcher, "get_input_activity", Json::object());
  ASSERT_TRUE(answer.ok) << answer.error;
  EXPECT_EQ(answer.value, false);
}

TEST(IntegrityCommand, AnswersSignalsForTheCatalogItIsGivenAndRefusesABadOne) {
  unsetenv("DISPLAY");
  Dispatcher dispatcher(command_table(), 1);
  Answer answer =
      call_and_wait(dispatcher, "check_integrity", Json::parse(R"({"catalog": {"version": "v9", "tools": []}})"));
  ASSERT_TRUE(answer.ok) << answer.error;
  EXPECT_EQ(answer.value["catalogVersion"], "v9");
  // Without a display the look says how far it sees, and nothing else here
  // comes from a catalog with no tools.
  bool limited = false;
  for (const auto& signal : answer.value["signals"]) {
    EXPECT_NE(signal["severity"], "alert") << signal.dump();
    limited = limited || signal["kind"] == "windowChecksLimited";
  }
  EXPECT_TRUE(limited);

  for (const char* args : {R"({})", R"({"catalog": []})", R"({"catalog": {"tools": [{"name": "x"}]}})"}) {
    Answer refused = call_and_wait(dispatcher, "check_integrity", Json::parse(args));
    EXPECT_FALSE(refused.ok) << args;
    EXPECT_NE(refused.error.find("catalog"), std::string::npos) << refused.error;
  }
}

}  // namespace
}  // namespace tavrel::bridge
