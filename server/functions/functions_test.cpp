// The hosted functions against a real server, with fake model and video
// providers on loopback.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/mail/invitation.h"
#include "common/testing/fake_upstream.h"
#include "server/functions/create_video_room.h"
#include "server/functions/process_catalog.h"
#include "server/testing/cloud_process.h"

namespace tavrel::cloud::functions {
namespace {

using tavrel::testing::FakeUpstream;
using tavrel::testing::http_answer;
using testing::CloudProcess;
using testing::Json;

http::Response post(const CloudProcess& cloud, const std::string& path, const Json& body,
                    const std::string& token = {}) {
  http::Request request;
  request.method = "POST";
  request.url = cloud.base_url() + path;
  request.headers = {{"Content-Type", "application/json"}};
  if (!token.empty()) request.headers.emplace_back("Authorization", "Bearer " + token);
  request.body = body.dump();
  return http::send(request).value();
}

std::string verdict_of(const http::Response& r) {
  return Json::parse(r.body)["candidates"][0]["content"]["parts"][0]["text"];
}

std::string body_of(const std::string& request) { return request.substr(request.find("\r\n\r\n") + 4); }

// A waiting session of the account "owner"; the answer's status.
long create_owners_session(const CloudProcess& cloud, const std::string& id) {
  const Json fields = {{"userId", {{"stringValue", "owner"}}}, {"status", {{"stringValue", "waiting"}}}};
  return cloud.call("POST", "/sessionJoins?documentId=" + id, {{"fields", fields}}, cloud.token("owner")).status;
}

// The request the app's send_invite_email makes.
Json invitation_request(const std::string& to, const std::string& session_id, const std::string& password = "pw1234") {
  return {{"html", invitation::html({"Ada", "Interview", session_id, password})},
          {"subject", invitation::kSubject},
          {"to", to}};
}

TEST(ProcessCatalog, MatchesWholeWordsOfTheCommandLine) {
  struct Case {
    std::string name;
    std::string tool;  // empty: nothing found
  };
  for (const auto& c : std::vector<Case>{
           {"/Applications/Cluely.app/Contents/MacOS/Cluely", "Cluely"},
           {"/usr/bin/anydesk --service", "AnyDesk"},
           {"/usr/bin/obs", "OBS Studio"},
           {"/usr/lib/jobs-runner --obsolete", ""},
           {"/usr/sbin/utmpd", ""},
           {"/Applications/UTM.app/Contents/MacOS/UTM", "UTM"},
           {"/opt/rustdesk/RustDesk --tray", "RustDesk"},
           {"C:\\Program Files\\TeamViewer\\TeamViewer.exe", "TeamViewer"},
           {"/usr/bin/qemu-system-x86_64 -m 4G", "QEMU"},
           {"/System/Applications/Messages.app/Contents/MacOS/Messages", "Messages"},
           {"/bin/zsh -l", ""},
       }) {
    const auto found = find_known_software({{"9", c.name}});
    EXPECT_EQ(found.empty() ? "" : std::string(found.front().tool), c.tool) << c.name;
  }
}

TEST(DailyRoomName, KeepsWhatDailyAcceptsAndAddsARandomTail) {
  for (const auto& [session, base] :
       std::vector<std::pair<std::string, std::string>>{{"Backend round #2 — Ada", "Backend-round-2-Ada-"},
                                                        {"", "tavrel-"},
                                                        {"///", "tavrel-"},
                                                        {std::string(60, 'x'), std::string(30, 'x') + "-"}}) {
    const std::string name = daily_room_name(session);
    EXPECT_TRUE(name.starts_with(base)) << name;
    EXPECT_EQ(name.size(), base.size() + 10) << name;
    EXPECT_LE(name.size(), 41u);
    EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_"),
              std::string::npos);
  }
  EXPECT_NE(daily_room_name("same"), daily_room_name("same"));
}

TEST(AnalyzeProcesses, OfflineWritesAHeadingAndOneDashLinePerFinding) {
  CloudProcess cloud;
  const Json processes = {{{"pid", "41"}, {"name", "/Applications/Cluely.app/Contents/MacOS/Cluely"}},
                          {{"pid", "42"}, {"name", "/usr/bin/anydesk"}},
                          {{"pid", "43"}, {"name", "/usr/bin/anydesk --tray"}},
                          {{"pid", "44"}, {"name", "/bin/zsh"}}};
  auto found = post(cloud, "/analyzeProcesses", {{"processes", processes}});
  EXPECT_EQ(found.status, 200);
  EXPECT_EQ(verdict_of(found),
            "Offline analysis of 4 processes (no AI model is configured on this server):\n"
            "- Interview-cheating assistant: Cluely is running (pid 41).\n"
            "- Remote desktop: AnyDesk is running (pids 42, 43).\n");

  const std::string clear = verdict_of(post(cloud, "/analyzeProcesses", {{"processes", Json::array()}}));
  EXPECT_TRUE(clear.starts_with("Offline analysis of 0 processes")) << clear;
  EXPECT_NE(clear.find("\n- No known interview-cheating assistants"), std::string::npos) << clear;

  for (const Json& bad : {Json{{"processes", "x"}}, Json::array(), Json{{"processes", {1}}}})
    EXPECT_EQ(post(cloud, "/analyzeProcesses", bad).status, 400) << bad;
}

TEST(AnalyzeProcesses, HostedModelsAnswerInTheSameShape) {
  struct Case {
    std::vector<std::string> flags;
    std::string answer;
    std::string request_line;
    std::string credential;
  };
  const std::string gemini = Json{{"candidates", {{{"content", {{"parts", {{{"text", "Verdict\n- fine"}}}}}}}}}}.dump();
  const std::string openai =
      Json{{"choices", {{{"message", {{"role", "assistant"}, {"content", "Verdict\n- fine"}}}}}}}.dump();
  for (const auto& c : std::vector<Case>{
           {{"--ai-provider", "gemini", "--ai-model", "gemini-test", "--ai-api-key", "k-123"},
            gemini,
            "POST /models/gemini-test:generateContent HTTP/1.1",
            "x-goog-api-key: k-123"},
           {{"--ai-provider", "openai", "--ai-model", "local-7b", "--ai-api-key", "k-456"},
            openai,
            "POST /chat/completions HTTP/1.1",
            "Authorization: Bearer k-456"},
       }) {
    FakeUpstream model(http_answer(200, "application/json", c.answer));
    auto flags = c.flags;
    flags.insert(flags.end(), {"--ai-base-url", model.origin()});
    CloudProcess cloud(flags);
    auto r = post(cloud, "/analyzeProcesses", {{"processes", {{{"pid", "7"}, {"name", "/usr/bin/zoom"}}}}});
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(verdict_of(r), "Verdict\n- fine");
    EXPECT_TRUE(model.request().starts_with(c.request_line)) << model.request();
    EXPECT_NE(model.request().find(c.credential + "\r\n"), std::string::npos);
    EXPECT_NE(body_of(model.request()).find("7: /usr/bin/zoom"), std::string::npos);
  }

  FakeUpstream failing(http_answer(500, "application/json", R"({"error":{"message":"quota"}})"));
  CloudProcess cloud(
      {"--ai-provider", "openai", "--ai-model", "m", "--ai-api-key", "secret-key", "--ai-base-url", failing.origin()});
  auto r = post(cloud, "/analyzeProcesses", {{"processes", Json::array()}});
  EXPECT_EQ(r.status, 503);
  EXPECT_NE(r.body.find("status 500: quota"), std::string::npos) << r.body;
  EXPECT_EQ(r.body.find("secret-key"), std::string::npos);
}

TEST(CreateVideoRoom, AsksDailyForARoomOrSaysThereIsNoProvider) {
  {
    CloudProcess cloud;
    auto r = post(cloud, "/createVideoRoom", {{"sessionName", "x"}});
    EXPECT_EQ(r.status, 503);
    EXPECT_NE(r.body.find("no video provider configured"), std::string::npos) << r.body;
  }
  FakeUpstream daily(
      http_answer(200, "application/json",
                  R"({"id":"1","name":"Interview-7-abc","url":"https://tavrel.daily.co/Interview-7-abc"})"));
  CloudProcess cloud({"--video-provider", "daily", "--daily-api-key", "dk-1", "--daily-api-base", daily.origin()});
  auto r = post(cloud, "/createVideoRoom", {{"sessionName", "Interview #7"}});
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(Json::parse(r.body)["room"]["url"], "https://tavrel.daily.co/Interview-7-abc");
  EXPECT_TRUE(daily.request().starts_with("POST /rooms HTTP/1.1")) << daily.request();
  EXPECT_NE(daily.request().find("Authorization: Bearer dk-1\r\n"), std::string::npos);
  const Json sent = Json::parse(body_of(daily.request()));
  EXPECT_TRUE(sent["name"].get<std::string>().starts_with("Interview-7-")) << sent;
  EXPECT_GT(sent["properties"]["exp"].get<int64_t>(), 0);

  FakeUpstream refusing(http_answer(400, "application/json", R"({"error":"invalid-request-error","info":"bad name"})"));
  CloudProcess refused({"--video-provider", "daily", "--daily-api-key", "dk-1", "--daily-api-base", refusing.origin()});
  auto failed = post(refused, "/createVideoRoom", {{"sessionName", "y"}});
  EXPECT_EQ(failed.status, 503);
  EXPECT_NE(failed.body.find("status 400: bad name"), std::string::npos) << failed.body;
}

TEST(AskAiQuestion, OnlyTheSessionsPeopleAskAndEachAnswerIsKept) {
  CloudProcess cloud;
  const std::string owner = cloud.token("owner"), candidate = cloud.token("cand"), stranger = cloud.token("eve");
  const Json flagged = {{"mapValue",
                         {{"fields",
                           {{"pid", {{"stringValue", "41"}}},
                            {"name", {{"stringValue", "/Applications/Cluely.app/Contents/MacOS/Cluely"}}},
                            {"detectedAt", {{"timestampValue", "2026-12-15T05:00:00Z"}}}}}}}};
  const Json entry = {{"mapValue",
                       {{"fields",
                         {{"userId", {{"stringValue", "cand"}}},
                          {"email", {{"stringValue", "cand@example.test"}}},
                          {"suspiciousProcessHistory", {{"arrayValue", {{"values", {flagged}}}}}}}}}}};
  const Json session = {{"fields",
                         {{"userId", {{"stringValue", "owner"}}},
                          {"name", {{"stringValue", "Backend"}}},
                          {"status", {{"stringValue", "waiting"}}},
                          {"candidates", {{"arrayValue", {{"values", {entry}}}}}}}}};
  ASSERT_EQ(cloud.call("POST", "/sessionJoins?documentId=S1", session, owner).status, 200);

  const auto ask = [&](const std::string& token, const std::string& user, const std::string& id = "S1") {
    return post(cloud, "/askAIQuestion", {{"question", "Anything flagged?"}, {"sessionId", id}, {"userId", user}},
                token);
  };
  EXPECT_EQ(ask("", "owner").status, 401);
  EXPECT_EQ(ask(cloud.token("owner", false), "owner").status, 401);
  EXPECT_EQ(ask(owner, "cand").status, 403);
  EXPECT_EQ(ask(stranger, "eve").status, 403);
  EXPECT_EQ(ask(owner, "owner", "nope").status, 404);

  for (const auto& [token, user] : {std::pair{owner, "owner"}, std::pair{candidate, "cand"}}) {
    auto r = ask(token, user);
    ASSERT_EQ(r.status, 200) << r.body;
    const Json answer = Json::parse(r.body);
    const std::string text = answer["answer"];
    EXPECT_TRUE(text.starts_with("No AI model is configured on this server")) << text;
    EXPECT_NE(text.find("/Applications/Cluely.app/Contents/MacOS/Cluely (pid 41) on cand@example.test's machine, "
                        "first detected at 2026-12-15T05:00:00Z"),
              std::string::npos)
        << text;
    const Json stored = Json::parse(
        cloud.call("GET", "/sessionJoins/S1/qna/" + answer["id"].get<std::string>(), nullptr, owner).body)["fields"];
    EXPECT_EQ(stored["question"]["stringValue"], "Anything flagged?");
    EXPECT_EQ(stored["answer"]["stringValue"], text);
    EXPECT_EQ(stored["askedBy"]["stringValue"], user);
    EXPECT_TRUE(stored["createdAt"].contains("timestampValue"));
  }
}

// A video session with two candidates, each with a flagged process.
Json two_candidate_session() {
  const auto entry = [](const std::string& uid, const std::string& flagged) {
    const Json process = {{"mapValue",
                           {{"fields",
                             {{"pid", {{"stringValue", "7"}}},
                              {"name", {{"stringValue", flagged}}},
                              {"detectedAt", {{"timestampValue", "2026-12-15T05:00:00Z"}}}}}}}};
    return Json{{"mapValue",
                 {{"fields",
                   {{"userId", {{"stringValue", uid}}},
                    {"email", {{"stringValue", uid + "@example.test"}}},
                    {"suspiciousProcessHistory", {{"arrayValue", {{"values", {process}}}}}}}}}}};
  };
  return {
      {"fields",
       {{"userId", {{"stringValue", "owner"}}},
        {"name", {{"stringValue", "Pairing"}}},
        {"status", {{"stringValue", "waiting"}}},
        {"sessionType", {{"stringValue", "video"}}},
        {"candidates",
         {{"arrayValue", {{"values", {entry("ann", "/opt/ann-helper --key"), entry("bob", "/opt/bob-helper")}}}}}}}}};
}

// What a candidate asks, is told and can read back holds nothing of another
// candidate; the owner is told of all, in entries the candidates cannot read.
TEST(AskAiQuestion, NoCandidateSeesAnotherCandidatesData) {
  CloudProcess cloud;
  const std::string owner = cloud.token("owner"), ann = cloud.token("ann"), bob = cloud.token("bob");
  ASSERT_EQ(cloud.call("POST", "/sessionJoins?documentId=V1", two_candidate_session(), owner).status, 200);
  const auto ask = [&](const std::string& token, const std::string& user, const std::string& question) {
    auto r = post(cloud, "/askAIQuestion", {{"question", question}, {"sessionId", "V1"}, {"userId", user}}, token);
    EXPECT_EQ(r.status, 200) << r.body;
    return Json::parse(r.body);
  };
  const Json anns = ask(ann, "ann", "Was anything flagged on my machine?");
  const std::string anns_answer = anns["answer"];
  EXPECT_NE(anns_answer.find("/opt/ann-helper --key"), std::string::npos) << anns_answer;
  EXPECT_EQ(anns_answer.find("bob"), std::string::npos) << anns_answer;
  const Json owners = ask(owner, "owner", "Which candidates had flagged processes?");
  for (const char* both : {"ann@example.test", "bob@example.test", "/opt/bob-helper"})
    EXPECT_NE(owners["answer"].get<std::string>().find(both), std::string::npos) << owners["answer"];
  ask(bob, "bob", "Anything flagged?");

  // The log as each reads it, by the query the interface lists it with.
  const Json listing = {{"structuredQuery",
                         {{"from", {{{"collectionId", "qna"}}}},
                          {"orderBy", {{{"field", {{"fieldPath", "createdAt"}}}, {"direction", "ASCENDING"}}}}}}};
  const auto log_of = [&](const std::string& token) {
    const auto r = cloud.call("POST", "/sessionJoins/V1:runQuery", listing, token);
    EXPECT_EQ(r.status, 200) << r.body;
    return r.body;
  };
  const std::string anns_log = log_of(ann);
  EXPECT_NE(anns_log.find("Was anything flagged on my machine?"), std::string::npos) << anns_log;
  for (const char* others : {"bob", "Which candidates"})
    EXPECT_EQ(anns_log.find(others), std::string::npos) << anns_log;
  EXPECT_EQ(log_of(bob).find("ann"), std::string::npos);
  const std::string owners_log = log_of(owner);
  for (const char* all : {"Was anything flagged on my machine?", "Which candidates", "Anything flagged?"})
    EXPECT_NE(owners_log.find(all), std::string::npos) << owners_log;
  const std::string owners_entry = "/sessionJoins/V1/qna/" + owners["id"].get<std::string>();
  EXPECT_EQ(cloud.call("GET", owners_entry, nullptr, ann).status, 403);
  EXPECT_EQ(cloud.call("GET", owners_entry, nullptr, owner).status, 200);

  // Without a model, what is not about the monitoring gets a plain answer.
  const std::string off_topic = ask(ann, "ann", "What is the capital of France?")["answer"];
  EXPECT_EQ(off_topic,
            "No AI model is configured on this server, so it answers only questions about this session's "
            "monitoring: its status, its candidates, their processes and what was flagged.");
}

TEST(AskAiQuestion, TellsAHostedModelOnlyTheAskersView) {
  FakeUpstream model(
      http_answer(200, "application/json", Json{{"choices", {{{"message", {{"content", "Yes."}}}}}}}.dump()));
  CloudProcess cloud({"--ai-provider", "openai", "--ai-model", "m", "--ai-base-url", model.origin()});
  ASSERT_EQ(cloud.call("POST", "/sessionJoins?documentId=V1", two_candidate_session(), cloud.token("owner")).status,
            200);
  auto r = post(cloud, "/askAIQuestion", {{"question", "Flagged?"}, {"sessionId", "V1"}, {"userId", "ann"}},
                cloud.token("ann"));
  ASSERT_EQ(r.status, 200) << r.body;
  const std::string prompt = body_of(model.request());
  EXPECT_NE(prompt.find("/opt/ann-helper"), std::string::npos) << prompt;
  EXPECT_EQ(prompt.find("bob"), std::string::npos) << prompt;
}

TEST(AskAiQuestion, KeepsAHostedModelsAnswer) {
  FakeUpstream model(http_answer(200, "application/json",
                                 Json{{"choices", {{{"message", {{"content", "Cluely was flagged."}}}}}}}.dump()));
  CloudProcess cloud({"--ai-provider", "openai", "--ai-model", "m", "--ai-base-url", model.origin()});
  const std::string owner = cloud.token("owner");
  ASSERT_EQ(create_owners_session(cloud, "S2"), 200);
  auto r = post(cloud, "/askAIQuestion", {{"question", "Verdict?"}, {"sessionId", "S2"}, {"userId", "owner"}}, owner);
  ASSERT_EQ(r.status, 200) << r.body;
  const Json answer = Json::parse(r.body);
  EXPECT_EQ(answer["answer"], "Cluely was flagged.");
  const Json stored =
      Json::parse(cloud.call("GET", "/sessionJoins/S2/qna/" + answer["id"].get<std::string>(), nullptr, owner).body);
  EXPECT_EQ(stored["fields"]["answer"]["stringValue"], "Cluely was flagged.");
  EXPECT_NE(body_of(model.request()).find("Question: Verdict?"), std::string::npos);
}

TEST(AskAiQuestion, CountsTheQuestionsLimitInCharacters) {
  CloudProcess cloud;
  const std::string owner = cloud.token("owner");
  ASSERT_EQ(create_owners_session(cloud, "S3"), 200);
  std::string cjk;
  for (int i = 0; i < 4000; ++i) cjk += "\u554f";  // three bytes each
  for (const auto& [question, status] : std::vector<std::pair<std::string, int>>{
           {cjk.substr(0, 1400 * 3), 200}, {cjk, 200}, {cjk + "?", 400}, {std::string(4001, 'x'), 400}}) {
    auto r = post(cloud, "/askAIQuestion", {{"question", question}, {"sessionId", "S3"}, {"userId", "owner"}}, owner);
    EXPECT_EQ(r.status, status) << question.size() << " bytes: " << r.body;
  }
}

// An invitation is dated by the server's own creation of its record: the
// record's createdAt is whatever its writer put there.
TEST(SendEmail, MailsOnlyCandidatesOfARecordTheServerCreatedInTheLastHour) {
  CloudProcess cloud;
  const std::string owner = cloud.token("owner");
  const auto create = [&](const std::string& id, const std::string& candidate, const std::string& created_at) {
    const Json fields = {{"userId", {{"stringValue", "owner"}}},
                         {"status", {{"stringValue", "waiting"}}},
                         {"createdAt", {{"timestampValue", created_at}}},
                         {"expectedCandidateEmail", {{"stringValue", candidate}}}};
    ASSERT_EQ(cloud.call("POST", "/sessionJoins?documentId=" + id, {{"fields", fields}}, owner).status, 200);
  };
  create("Old", "old@example.test", "2099-01-01T00:00:00Z");
  create("New", "new@example.test", "2000-01-01T00:00:00Z");

  // Made two hours ago, as far as the server knows.
  cloud.stop_with(SIGTERM);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((cloud.data_dir() + "/documents.sqlite3").c_str(), &db), SQLITE_OK);
  EXPECT_EQ(
      sqlite3_exec(db, "UPDATE documents SET create_time = create_time - 7200000000 WHERE key = 'sessionJoins/Old'",
                   nullptr, nullptr, nullptr),
      SQLITE_OK);
  EXPECT_EQ(sqlite3_changes(db), 1);
  sqlite3_close(db);
  cloud.start();

  const auto send = [&](const std::string& to, const std::string& id) {
    return post(cloud, "/sendEmail", invitation_request(to, id)).status;
  };
  EXPECT_EQ(send("old@example.test", "Old"), 403);
  EXPECT_EQ(send("new@example.test", "New"), 200);
}

std::string outbox_page(const CloudProcess& cloud) {
  std::ifstream in(cloud.data_dir() + "/outbox-token");
  std::stringstream token;
  token << in.rdbuf();
  http::Request page;
  page.url = cloud.base_url() + "/__/outbox";
  page.headers = {{"Cookie", "tavrel-outbox=" + token.str()}};
  return http::send(page).value().body;
}

// Any other subject or body is refused; what is sent is made here, with
// the record's name and the inviter's, and no text of anyone's becomes a
// link.
TEST(SendEmail, SendsOnlyTheInvitationMadeFromTheRecord) {
  CloudProcess cloud;
  const Json fields = {{"userId", {{"stringValue", "owner"}}},
                       {"status", {{"stringValue", "waiting"}}},
                       {"name", {{"stringValue", "Prize at https://evil.example"}}},
                       {"expectedCandidateEmail", {{"stringValue", "cand@example.test"}}}};
  ASSERT_EQ(cloud.call("POST", "/sessionJoins?documentId=S1", {{"fields", fields}}, cloud.token("owner")).status, 200);
  const Json good = invitation_request("Cand@Example.test", "S1", "visit www.evil.example");
  struct Case {
    const char* label;
    Json request;
    long status;
  };
  const auto with = [&](const char* member, const std::string& value) {
    Json request = good;
    request[member] = value;
    return request;
  };
  const Case cases[] = {
      {"another subject", with("subject", "You won"), 400},
      {"any HTML", with("html", "<a href=\"https://evil.example\">Claim</a>"), 400},
      {"the invitation with more after it", with("html", good["html"].get<std::string>() + "<a>x</a>"), 400},
      {"another session's id", invitation_request("cand@example.test", "S2"), 403},
      {"an address the record does not invite", invitation_request("other@example.test", "S1"), 403},
      {"a password of 257 characters", invitation_request("cand@example.test", "S1", std::string(257, 'x')), 400},
      {"a session id that is a path", invitation_request("cand@example.test", "S1/qna/x"), 403},
      {"the invitation", good, 200},
  };
  for (const auto& c : cases) EXPECT_EQ(post(cloud, "/sendEmail", c.request).status, c.status) << c.label;

  std::vector<std::string> files;
  for (const auto& f : std::filesystem::directory_iterator(cloud.data_dir() + "/outbox")) files.push_back(f.path());
  ASSERT_EQ(files.size(), 1u);
  const std::string page = outbox_page(cloud);
  EXPECT_NE(page.find("You&#39;re Invited to Join a Session on Tavrel"), std::string::npos) << page;
  EXPECT_EQ(page.find("evil"), std::string::npos) << "no link came through: " << page;
}

TEST(SendEmail, LimitsInvitationsPerInvitingAccount) {
  CloudProcess cloud;
  Json invited = Json::array();
  for (int i = 0; i < 40; ++i) invited.push_back({{"stringValue", "c" + std::to_string(i) + "@example.test"}});
  const Json fields = {{"userId", {{"stringValue", "owner"}}},
                       {"status", {{"stringValue", "waiting"}}},
                       {"sessionType", {{"stringValue", "video"}}},
                       {"expectedCandidateEmails", {{"arrayValue", {{"values", invited}}}}}};
  ASSERT_EQ(cloud.call("POST", "/sessionJoins?documentId=V1", {{"fields", fields}}, cloud.token("owner")).status, 200);
  int sent = 0;
  for (int i = 0; i < 40; ++i) {
    auto r = post(cloud, "/sendEmail", invitation_request("c" + std::to_string(i) + "@example.test", "V1"));
    if (r.status != 200) {
      EXPECT_EQ(r.status, 429) << r.body;
      EXPECT_NE(r.body.find("Too many invitations from this account this hour."), std::string::npos) << r.body;
      break;
    }
    ++sent;
  }
  EXPECT_EQ(sent, 30);
}

// One account calling from many addresses is held to its own limit; the
// others from those addresses are not.
TEST(HostedFunctions, LimitCallsPerAccountWhateverTheAddress) {
  CloudProcess cloud;
  const std::string owner = cloud.token("owner");
  ASSERT_EQ(create_owners_session(cloud, "S4"), 200);
  const auto ask_from = [&](const std::string& address, const std::string& user) {
    http::Request request;
    request.method = "POST";
    request.url = cloud.base_url() + "/askAIQuestion";
    request.local_address = address;
    request.headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + cloud.token(user)}};
    request.body = Json{{"question", "Status?"}, {"sessionId", "S4"}, {"userId", user}}.dump();
    return http::send(request).value().status;
  };
  int answered = 0;
  for (int i = 0; i < 40 && ask_from("127.0.0." + std::to_string(10 + i), "owner") == 200; ++i) ++answered;
  EXPECT_EQ(answered, 20);
  EXPECT_EQ(ask_from("127.0.0.99", "owner"), 429);
  EXPECT_EQ(ask_from("127.0.0.99", "stranger"), 403);
}

TEST(HostedFunctions, LimitCallsPerClient) {
  CloudProcess cloud;
  int refused = 0;
  for (int i = 0; i < 12; ++i)
    if (post(cloud, "/createVideoRoom", {{"sessionName", "x"}}).status == 429) ++refused;
  EXPECT_EQ(refused, 2);
}

}  // namespace
}  // namespace tavrel::cloud::functions
