#include "app/bridge/dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "app/bridge/command_table.h"

namespace tavrel::bridge {
namespace {

// A stand-in for a background store command: sessionId, then processes.
struct Fixture {
  std::atomic<int> runs{0};
  std::promise<void> release_first;
  std::shared_future<void> first_released = release_first.get_future().share();

  Dispatcher dispatcher{
      {
          {"update_candidate_processes", CommandKind::Background,
           [this](const Arguments& args) {
             auto session = args.string("sessionId");
             if (!session) return Answer::failure(session.error());
             auto processes = args.process_list("processes");
             if (!processes) return Answer::failure(processes.error());
             ++runs;
             if (session.value() == "first") first_released.wait();
             Json names = Json::array();
             for (auto& p : processes.value()) names.push_back(p.pid + ":" + p.name);
             return Answer::success(names);
           }},
          {"explode", CommandKind::Immediate, [](const Arguments&) -> Answer { throw std::runtime_error("boom"); }},
      },
      4};

  std::future<Answer> call(std::string_view name, Json args) {
    auto answer = std::make_shared<std::promise<Answer>>();
    auto calls = std::make_shared<std::atomic<int>>(0);
    dispatcher.dispatch(name, std::move(args), [answer, calls](Answer a) {
      if (++*calls == 1)
        answer->set_value(std::move(a));
      else
        ADD_FAILURE() << "answered twice";
    });
    return answer->get_future();
  }
};

const Json kProcesses = Json::parse(R"([{"pid":"1","name":"/sbin/launchd","extra":true}])");

TEST(Dispatcher, AnswersUnknownNamesWithAnErrorNamingTheCommand) {
  Fixture f;
  for (const char* name : {"no_such_command", "LIST_PROCESSES", "update_candidate_processes "}) {
    Answer a = f.call(name, Json::object()).get();
    EXPECT_FALSE(a.ok);
    EXPECT_NE(a.error.find(name), std::string::npos) << a.error;
  }
  EXPECT_EQ(f.runs, 0);
}

TEST(Dispatcher, RejectsBadArgumentsNamingCommandAndArgumentWithoutRunning) {
  struct Case {
    const char* label;
    Json args;
    std::vector<std::string> mentions;
  };
  const Case cases[] = {
      {"missing sessionId", {{"processes", kProcesses}}, {"update_candidate_processes", "sessionId", "missing"}},
      {"sessionId a number", {{"sessionId", 7}, {"processes", kProcesses}}, {"sessionId", "string", "number"}},
      {"numeric pid",
       {{"sessionId", "s"}, {"processes", Json::parse(R"([{"pid":123,"name":"x"}])")}},
       {"processes", "update_candidate_processes", "pid", "string"}},
      {"missing name", {{"sessionId", "s"}, {"processes", Json::parse(R"([{"pid":"1"}])")}}, {"processes", "name"}},
      {"processes not an array", {{"sessionId", "s"}, {"processes", "x"}}, {"processes", "array"}},
      {"arguments not an object", Json::array(), {"sessionId", "missing"}},
  };
  Fixture f;
  for (const auto& c : cases) {
    Answer a = f.call("update_candidate_processes", c.args).get();
    EXPECT_FALSE(a.ok) << c.label;
    for (const auto& word : c.mentions) EXPECT_NE(a.error.find(word), std::string::npos) << c.label << ": " << a.error;
  }
  EXPECT_EQ(f.runs, 0);
}

TEST(Dispatcher, IgnoresExtraMembersAndRunsBackgroundCommandsConcurrently) {
  Fixture f;
  auto first = f.call("update_candidate_processes", {{"sessionId", "first"}, {"processes", kProcesses}, {"x", 1}});
  auto second = f.call("update_candidate_processes", {{"sessionId", "second"}, {"processes", kProcesses}});
  // The later call answers while the earlier one is still working.
  Answer later = second.get();
  EXPECT_TRUE(later.ok);
  EXPECT_EQ(first.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  f.release_first.set_value();
  Answer earlier = first.get();
  ASSERT_TRUE(earlier.ok) << earlier.error;
  EXPECT_EQ(earlier.value, Json::parse(R"(["1:/sbin/launchd"])"));
}

TEST(Dispatcher, AnswersImmediateCommandsBeforeReturningEvenWhenTheyThrow) {
  Fixture f;
  auto answer = f.call("explode", Json::object());
  ASSERT_EQ(answer.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  Answer a = answer.get();
  EXPECT_FALSE(a.ok);
  EXPECT_NE(a.error.find("boom"), std::string::npos);
}

TEST(CommandTable, ListProcessesAnswersAnArrayOfPidNameObjects) {
  Dispatcher dispatcher(command_table(), 1);
  Answer answer;
  dispatcher.dispatch("list_processes", Json::object(), [&](Answer a) { answer = std::move(a); });
  ASSERT_TRUE(answer.ok) << answer.error;
  ASSERT_TRUE(answer.value.is_array());
  ASSERT_FALSE(answer.value.empty());
  const Json& first = answer.value.front();
  EXPECT_EQ(first.begin().key(), "pid");  // member order as the page expects
  EXPECT_TRUE(first["pid"].is_string());
  EXPECT_TRUE(first["name"].is_string());
}

TEST(Answer, SerialisesValueOrErrorTextForThePage) {
  EXPECT_EQ(Answer::success(Json::array()).to_json().dump(), R"({"ok":true,"value":[]})");
  EXPECT_EQ(Answer::failure("Failed to run ps").to_json().dump(), R"({"ok":false,"error":"Failed to run ps"})");
}

}  // namespace
}  // namespace tavrel::bridge
