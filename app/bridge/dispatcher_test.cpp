#include "app/bridge/dispatcher.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <thread>

#include "app/bridge/command_table.h"
#include "common/testing/fake_upstream.h"
#include "common/testing/held_upstream.h"
#include "common/testing/loopback_server.h"
#include "common/text/utf8.h"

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

TEST(Dispatcher, SurvivesResponderThatThrows) {
  Fixture f;
  std::promise<void> answered;
  f.dispatcher.dispatch("update_candidate_processes", {{"sessionId", "s"}, {"processes", kProcesses}}, [&](Answer) {
    answered.set_value();
    throw std::runtime_error("the page went away");
  });
  answered.get_future().wait();
  // The worker that ran it is still there for the next call.
  f.release_first.set_value();
  for (int i = 0; i < 8; ++i)
    EXPECT_TRUE(f.call("update_candidate_processes", {{"sessionId", "s"}, {"processes", kProcesses}}).get().ok);
}

// The cloud commands against peers that hang: answers are awaited with
// bounds far above what a working bridge needs and far below the
// transfers' own time limits (a minute and more).
constexpr auto kBound = std::chrono::seconds(20);

struct Calls {
  std::atomic<int> answered{0};

  std::future<Answer> place(Dispatcher& dispatcher, std::string_view name, Json args) {
    auto answer = std::make_shared<std::promise<Answer>>();
    auto calls = std::make_shared<std::atomic<int>>(0);
    dispatcher.dispatch(name, std::move(args), [this, answer, calls](Answer a) {
      ++answered;
      if (++*calls == 1)
        answer->set_value(std::move(a));
      else
        ADD_FAILURE() << "answered twice";
    });
    return answer->get_future();
  }
};

Json uplink(const std::string& session, const std::string& name) {
  return {{"sessionId", session}, {"processes", Json::array({Json{{"pid", "1"}, {"name", name}}})}};
}

const Json kInvite = {
    {"payload", {{"to", "c@example.test"}, {"session_id", "id"}, {"session_name", "n"}, {"inviter_name", "Ada"}}}};

TEST(CloudCommands, HungStoreWritesDelayNoOtherCommand) {
  testing::HeldUpstream store(testing::http_answer(200, "application/json", "{}"));
  testing::FakeUpstream functions(testing::http_answer(200, "application/json", "{}"));
  Dispatcher dispatcher(command_table({{store.origin(), "p"}, functions.origin()}));
  Calls calls;
  std::vector<std::future<Answer>> writes;
  for (int i = 0; i < 8; ++i)
    writes.push_back(calls.place(dispatcher, "update_candidate_processes", uplink("s" + std::to_string(i), "x")));
  store.wait_for_requests(8);

  auto invite = calls.place(dispatcher, "send_invite_email", kInvite);
  ASSERT_EQ(invite.wait_for(kBound), std::future_status::ready) << "the invitation waited behind the store";
  EXPECT_EQ(invite.get().value, "✅ Email sent successfully");
  EXPECT_EQ(writes[0].wait_for(std::chrono::seconds(0)), std::future_status::timeout);

  store.release();
  for (auto& write : writes) EXPECT_EQ(write.get().value, "Candidate processes updated successfully");
}

TEST(CloudCommands, ANewUplinkCallReplacesOneStillWaitingAndEveryCallAnswersItsOwnOutcome) {
  testing::HeldUpstream store(testing::http_answer(200, "application/json", "{}"));
  Dispatcher dispatcher(command_table({{store.origin(), "p"}, "http://127.0.0.1:1"}));
  Calls calls;
  std::vector<std::future<Answer>> answers;
  answers.push_back(calls.place(dispatcher, "update_candidate_processes", uplink("s", "first")));
  store.wait_for_requests(1);
  for (int i = 1; i <= 20; ++i)
    answers.push_back(calls.place(dispatcher, "update_candidate_processes", uplink("s", "call " + std::to_string(i))));
  // Its arguments are refused before it could take the place of a valid call.
  auto refused = calls.place(dispatcher, "update_candidate_processes",
                             {{"sessionId", "s"}, {"processes", Json::parse(R"([{"pid":123,"name":"x"}])")}});

  // While the first write hangs, each replaced call learns at once that a newer list took its place.
  for (int i = 1; i < 20; ++i) {
    ASSERT_EQ(answers[i].wait_for(kBound), std::future_status::ready) << "call " << i;
    Answer replaced = answers[i].get();
    EXPECT_TRUE(replaced.ok) << replaced.error;
    EXPECT_EQ(replaced.value, "Candidate processes superseded by a newer list") << "call " << i;
  }
  ASSERT_EQ(refused.wait_for(kBound), std::future_status::ready);
  Answer own_error = refused.get();
  EXPECT_FALSE(own_error.ok);
  EXPECT_NE(own_error.error.find("pid"), std::string::npos) << own_error.error;

  store.release();
  for (int i : {0, 20}) {
    ASSERT_EQ(answers[i].wait_for(kBound), std::future_status::ready) << "call " << i;
    EXPECT_EQ(answers[i].get().value, "Candidate processes updated successfully") << "call " << i;
  }
  // The hung write, then only the newest valid list.
  const auto sent = store.requests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_NE(sent[1].find(R"("stringValue":"call 20")"), std::string::npos) << sent[1];
  EXPECT_EQ(calls.answered, 22);
}

TEST(CloudCommands, AHungUplinkWriteHoldsTheSessionsNextOneOnlyUntilItsOwnTimeLimit) {
  testing::HeldUpstream store(testing::http_answer(200, "application/json", "{}"));
  Dispatcher dispatcher(command_table({{store.origin(), "p"}, "http://127.0.0.1:1"}));
  Calls calls;
  auto hung = calls.place(dispatcher, "update_candidate_processes", uplink("s", "first"));
  store.wait_for_requests(1);
  auto next = calls.place(dispatcher, "update_candidate_processes", uplink("s", "second"));

  // Well below the minute a transfer may take elsewhere: the uplink calls every 3 seconds.
  ASSERT_EQ(hung.wait_for(std::chrono::seconds(40)), std::future_status::ready)
      << "the hung write held the session's next one for the better part of a minute";
  Answer timed_out = hung.get();
  EXPECT_FALSE(timed_out.ok);
  EXPECT_TRUE(timed_out.error.starts_with("Failed to send request: ")) << timed_out.error;
  store.wait_for_requests(2);
  store.release();
  EXPECT_EQ(next.get().value, "Candidate processes updated successfully");
  EXPECT_NE(store.requests()[1].find(R"("stringValue":"second")"), std::string::npos);
}

// A peer whose connection breaks while it works on a function call: the
// store's writes are answered on connections kept open for more, a POST is
// read and then its connection closed unanswered.
class DroppingUpstream {
 public:
  DroppingUpstream() : server_([this](int client) { serve(client); }) {}
  ~DroppingUpstream() { server_.stop(); }

  const std::string& origin() const { return server_.origin(); }
  // How many requests arrived whose request line starts so.
  int arrivals(const std::string& start) {
    std::lock_guard lock(mutex_);
    int count = 0;
    for (const auto& line : request_lines_) count += line.starts_with(start);
    return count;
  }

 private:
  void serve(int client) {
    std::string pending;
    char chunk[65536];
    for (ssize_t n; (n = read(client, chunk, sizeof chunk)) > 0;) {
      pending.append(chunk, static_cast<size_t>(n));
      const size_t head = pending.find("\r\n\r\n");
      if (head == std::string::npos) continue;
      const size_t length_at = pending.find("Content-Length: ");
      const size_t body = length_at < head ? std::stoul(pending.substr(length_at + 16)) : 0;
      if (pending.size() < head + 4 + body) continue;
      const std::string line = pending.substr(0, pending.find("\r\n"));
      pending.erase(0, head + 4 + body);
      {
        std::lock_guard lock(mutex_);
        request_lines_.push_back(line);
      }
      if (line.starts_with("POST ")) break;
      const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}";
      (void)send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
    }
    close(client);
  }

  std::mutex mutex_;
  std::vector<std::string> request_lines_;
  testing::LoopbackServer server_;
};

TEST(CloudCommands, CallsThatAreNotSafeToRepeatAreSentOnceAndFailWhenTheirConnectionBreaks) {
  const struct {
    const char* command;
    Json args;
    const char* request_line;
  } cases[] = {
      {"send_invite_email", kInvite, "POST /sendEmail "},
      {"create_video_room", {{"sessionName", "room"}}, "POST /createVideoRoom "},
      {"analyze_processes_with_ai", {{"processes", Json::array()}}, "POST /analyzeProcesses "},
  };
  DroppingUpstream peer;
  Dispatcher dispatcher(command_table({{peer.origin(), "p"}, peer.origin()}));
  Calls calls;
  for (const auto& c : cases) {
    // Leaves a connection to the peer open for the next request to take.
    ASSERT_TRUE(calls.place(dispatcher, "update_candidate_processes", uplink("s", "x")).get().ok);
    auto answer = calls.place(dispatcher, c.command, c.args);
    ASSERT_EQ(answer.wait_for(kBound), std::future_status::ready) << c.command;
    EXPECT_FALSE(answer.get().ok) << c.command;
    EXPECT_EQ(peer.arrivals(c.request_line), 1) << c.command;
  }
}

TEST(CloudCommands, ClosingAbandonsHungCallsAtOnceAndAnswersNothingLate) {
  testing::HeldUpstream peer(testing::http_answer(200, "application/json", "{}"));
  auto dispatcher = std::make_unique<Dispatcher>(command_table({{peer.origin(), "p"}, peer.origin()}));
  Calls calls;
  for (int i = 0; i < 4; ++i)
    calls.place(*dispatcher, "update_candidate_processes", uplink("s" + std::to_string(i), "x"));
  calls.place(*dispatcher, "join_session_and_start_monitoring", {{"sessionId", "j"}, {"userId", "u"}});
  calls.place(*dispatcher, "analyze_processes_with_ai", {{"processes", Json::array()}});
  calls.place(*dispatcher, "send_invite_email", kInvite);
  peer.wait_for_requests(7);

  auto closing = std::async(std::launch::async, [&] { dispatcher.reset(); });
  const bool closed_in_time = closing.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  peer.release();
  closing.wait();
  EXPECT_TRUE(closed_in_time) << "closing waited for the hung calls";
  EXPECT_EQ(calls.answered, 0);
}

TEST(CloudCommands, PeerErrorTextsReachThePageAsValidUtf8) {
  testing::FakeUpstream store(testing::http_answer(500, "text/plain", "no \xff\xfe way"));
  Dispatcher dispatcher(command_table({{store.origin(), "p"}, "http://127.0.0.1:1"}));
  std::promise<std::string> page;
  dispatcher.dispatch("update_candidate_processes", uplink("s", "x"),
                      [&](Answer a) { page.set_value(a.to_json().dump()); });
  EXPECT_EQ(page.get_future().get(),
            "{\"ok\":false,\"error\":\"Failed to update candidate processes: no \uFFFD\uFFFD way\"}");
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
  EXPECT_EQ(Answer::success(Json::array()).to_page_text(), R"({"ok":true,"value":[]})");
  EXPECT_EQ(Answer::failure("Failed to run ps").to_page_text(), R"({"ok":false,"error":"Failed to run ps"})");
  // Whatever slipped through, serialising for the page never throws.
  EXPECT_EQ(Answer::failure("bad \xc3").to_page_text(), "{\"ok\":false,\"error\":\"bad \uFFFD\"}");
  EXPECT_EQ(Answer::success(Json::array({"\xff"})).to_page_text(), "{\"ok\":true,\"value\":[\"\uFFFD\"]}");
}

}  // namespace
}  // namespace tavrel::bridge
