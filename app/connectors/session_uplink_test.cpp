#include "app/connectors/session_uplink.h"

#include <gtest/gtest.h>

#include "common/testing/fake_upstream.h"
#include "server/testing/cloud_process.h"

namespace tavrel::connectors {
namespace {

using tavrel::testing::FakeUpstream;
using tavrel::testing::http_answer;
using tavrel::testing::http_answer_cut_off;

using cloud::testing::CloudProcess;
using cloud::testing::Json;

const std::vector<probes::ProcessInfo> kTricky = {
    {"1", "/sbin/launchd"},
    {"123", "/Applications/\"Quoted\" App.app/Contents/MacOS/App --path=C:\\dir \x01\x1f\t end"},
};

UplinkDependencies fixed(std::vector<probes::ProcessInfo> processes, time::Instant now) {
  return {[processes] { return Result<std::vector<probes::ProcessInfo>>(processes); }, [now] { return now; }};
}

TEST(SessionUplink, WritesLandInTheRecordUnchangedAndAddressExactlyOneDocument) {
  CloudProcess cloud;
  const std::string owner = cloud.token("owner");
  const Json session = {{"fields",
                         {{"userId", {{"stringValue", "owner"}}},
                          {"status", {{"stringValue", "waiting"}}},
                          {"name", {{"stringValue", "Interview"}}},
                          {"expectedCandidateEmail", {{"stringValue", "cand@example.test"}}}}}};
  for (const char* id : {"AbCdEfGhIjKl", "a%2Fb", "a"})
    ASSERT_EQ(cloud.call("POST", std::string("/sessionJoins?documentId=") + id, session, owner).status, 200);
  const StoreEndpoint store{cloud.base_url(), "tavrel-local"};
  // The join names an account the record invites.
  const std::string candidate = cloud.sign_up("cand@example.test", true);

  auto joined = perform(join_session(store, "AbCdEfGhIjKl", candidate, fixed(kTricky, {1741082400, 123'000'000})));
  ASSERT_TRUE(joined.ok()) << joined.error();
  EXPECT_EQ(joined.value(), "Session joined and monitoring started");
  Json fields = Json::parse(cloud.call("GET", "/sessionJoins/AbCdEfGhIjKl", nullptr, owner).body)["fields"];
  EXPECT_EQ(fields["candidateJoined"]["booleanValue"], true);
  EXPECT_EQ(fields["candidateUserId"]["stringValue"], candidate);
  EXPECT_EQ(fields["candidateJoinedAt"], fields["lastUpdate"]);
  EXPECT_EQ(fields["lastUpdate"]["timestampValue"], "2025-03-04T10:00:00.123Z");
  EXPECT_EQ(fields["candidateProcesses"]["arrayValue"]["values"][1]["mapValue"]["fields"]["name"]["stringValue"],
            kTricky[1].name);
  EXPECT_EQ(fields["name"]["stringValue"], "Interview");  // untouched

  auto updated = perform(update_candidate_processes(store, "a/b", {}, fixed({}, {1741082401, 0})));
  ASSERT_TRUE(updated.ok()) << updated.error();
  EXPECT_EQ(updated.value(), "Candidate processes updated successfully");
  fields = Json::parse(cloud.call("GET", "/sessionJoins/a%2Fb", nullptr, owner).body)["fields"];
  EXPECT_EQ(fields["candidateProcesses"], Json({{"arrayValue", Json::object()}}));
  EXPECT_EQ(fields["lastUpdate"], fields["candidateLastSeen"]);
  EXPECT_FALSE(Json::parse(cloud.call("GET", "/sessionJoins/a", nullptr, owner).body)["fields"].contains(
      "candidateProcesses"));  // the "/" stayed inside the one id
}

TEST(SessionUplink, ReportsRefusalsWithTheBodyAndSendsExactlyTheSpecifiedRequest) {
  const std::string json_error =
      R"({"error":{"code":403,"message":"Missing or insufficient permissions.","status":"PERMISSION_DENIED"}})";
  struct Case {
    const char* label;
    std::string answer;
    std::string join_text, update_text;
  };
  const Case cases[] = {
      {"403 with JSON", http_answer(403, "application/json", json_error), "Failed to join session: " + json_error,
       "Failed to update candidate processes: " + json_error},
      {"500", http_answer(500, "text/plain", "boom"), "Failed to join session: boom",
       "Failed to update candidate processes: boom"},
      {"HTML error page", http_answer(502, "text/html", "<html>Bad gateway</html>"),
       "Failed to join session: <html>Bad gateway</html>",
       "Failed to update candidate processes: <html>Bad gateway</html>"},
      {"success", http_answer(200, "application/json", "not even json"), "Session joined and monitoring started",
       "Candidate processes updated successfully"},
      {"bytes that are not UTF-8", http_answer(500, "text/plain", "bad \xff\xfe byte"),
       "Failed to join session: bad \uFFFD\uFFFD byte", "Failed to update candidate processes: bad \uFFFD\uFFFD byte"},
      // The status arrived: the body that broke off is what cannot be read.
      {"refusal cut off", http_answer_cut_off(403, R"({"error":)"), "Failed to join session: Unknown error",
       "Failed to update candidate processes: Unknown error"},
      {"success cut off", http_answer_cut_off(200, "{"), "Session joined and monitoring started",
       "Candidate processes updated successfully"},
  };
  for (const auto& c : cases) {
    {
      FakeUpstream upstream(c.answer);
      auto r = perform(join_session({upstream.origin(), "p"}, "s 1/é", "u", fixed({{"7", "x"}}, {1741082400, 0})));
      EXPECT_EQ(r.ok() ? r.value() : r.error(), c.join_text) << c.label;
      const std::string& sent = upstream.request();
      EXPECT_TRUE(
          sent.starts_with("PATCH /v1/projects/p/databases/(default)/documents/sessionJoins/s%201%2F%C3%A9?"
                           "updateMask.fieldPaths=candidateJoined&updateMask.fieldPaths=candidateUserId&"
                           "updateMask.fieldPaths=candidateJoinedAt&updateMask.fieldPaths=candidateProcesses&"
                           "updateMask.fieldPaths=lastUpdate HTTP/1.1\r\n"))
          << sent;
      EXPECT_NE(sent.find("Content-Type: application/json\r\n"), std::string::npos);
      EXPECT_EQ(sent.find("Authorization"), std::string::npos);
      EXPECT_NE(sent.find(R"("candidateJoinedAt":{"timestampValue":"2025-03-04T10:00:00+00:00"})"), std::string::npos);
    }
    FakeUpstream upstream(c.answer);
    auto r = perform(
        update_candidate_processes({upstream.origin(), "p"}, "abc", {{"7", "x"}}, fixed({}, {1741082400, 123456000})));
    EXPECT_EQ(r.ok() ? r.value() : r.error(), c.update_text) << c.label;
    EXPECT_NE(upstream.request().find("?updateMask.fieldPaths=candidateProcesses&updateMask.fieldPaths=lastUpdate&"
                                      "updateMask.fieldPaths=candidateLastSeen HTTP/1.1"),
              std::string::npos);
    EXPECT_NE(upstream.request().find(R"("lastUpdate":{"timestampValue":"2025-03-04T10:00:00.123456+00:00"})"),
              std::string::npos);
  }

  auto unreachable = perform(update_candidate_processes({"http://127.0.0.1:1", "p"}, "abc", {}, fixed({}, {0, 0})));
  ASSERT_FALSE(unreachable.ok());
  EXPECT_TRUE(unreachable.error().starts_with("Failed to send request: ")) << unreachable.error();

  UplinkDependencies no_ps = fixed({}, {0, 0});
  no_ps.list_processes = [] { return Result<std::vector<probes::ProcessInfo>>(Error{"Failed to run ps"}); };
  auto failed = perform(join_session({"http://127.0.0.1:1", "p"}, "abc", "u", no_ps));
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "Failed to run ps");  // and no request was sent
}

TEST(SessionUplink, ADotSegmentIdIsSentEncodedSoTheWriteStillAddressesItsDocument) {
  const std::pair<const char*, const char*> cases[] = {
      {".", "%2E"}, {"..", "%2E%2E"}, {"...", "..."}, {".a", ".a"}, {"a..", "a.."}};
  for (const auto& [id, segment] : cases) {
    FakeUpstream upstream(http_answer(200, "application/json", "{}"));
    auto r = perform(update_candidate_processes({upstream.origin(), "p"}, id, {}, fixed({}, {0, 0})));
    EXPECT_TRUE(r.ok()) << id;
    EXPECT_TRUE(upstream.request().starts_with("PATCH /v1/projects/p/databases/(default)/documents/sessionJoins/" +
                                               std::string(segment) + "?updateMask."))
        << id << ": " << upstream.request();
  }

  // The store takes the segment for the id it names, and refuses that id.
  CloudProcess cloud;
  for (const char* id : {".", ".."}) {
    auto refused = perform(update_candidate_processes({cloud.base_url(), "tavrel-local"}, id, {}, fixed({}, {0, 0})));
    ASSERT_FALSE(refused.ok()) << id;
    EXPECT_NE(refused.error().find(R"(An id may not be \".\" or \"..\".)"), std::string::npos) << refused.error();
  }
}

}  // namespace
}  // namespace tavrel::connectors
