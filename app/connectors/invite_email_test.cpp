#include "app/connectors/invite_email.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/testing/fake_upstream.h"
#include "server/testing/cloud_process.h"

namespace tavrel::connectors {
namespace {

using tavrel::testing::FakeUpstream;
using tavrel::testing::http_answer;
using tavrel::testing::http_answer_cut_off;

using cloud::testing::CloudProcess;
using cloud::testing::Json;

std::vector<std::string> lines_of(const std::string& body) {
  std::vector<std::string> lines;
  std::stringstream in(body);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (!body.empty() && body.back() == '\n') lines.emplace_back();
  return lines;
}

TEST(InvitationBody, HasItsTwentyThreeLinesWithThePasswordBlockOnlyWhenGiven) {
  EmailPayload payload{"c@example.test", "AbCdEfGhIjKl", "Backend interview", "Ada", std::nullopt};
  const std::string body = invitation_body(payload);
  EXPECT_EQ(body.find('\r'), std::string::npos);
  EXPECT_TRUE(body.starts_with("\n    <div style=\"font-family: 'Segoe UI', sans-serif;"));
  EXPECT_TRUE(body.ends_with("    </div>\n    "));
  auto lines = lines_of(body);
  ASSERT_EQ(lines.size(), 23u);
  EXPECT_EQ(lines[3], "        <span style=\"color:#c084fc;\">Ada</span> invited you to a session");
  EXPECT_EQ(lines[8], "        Backend interview");
  EXPECT_EQ(lines[13], "        AbCdEfGhIjKl");
  EXPECT_EQ(lines[16], "      ");
  EXPECT_EQ(lines[19], "        This invitation was sent from Tavrel.");

  payload.session_password = "";
  EXPECT_EQ(lines_of(invitation_body(payload))[16],
            "      <p style=\"margin:12px 0;\"><strong style=\"color:#c4b5fd;\">Password:</strong><br /></p>");
  payload.session_password = "Xy7Qp2Lm9Rt4";
  EXPECT_NE(invitation_body(payload).find("<br />Xy7Qp2Lm9Rt4</p>"), std::string::npos);
}

TEST(SendInviteEmail, DeliversThroughTheCloudOnlyToInvitedCandidates) {
  CloudProcess cloud;
  const std::string owner = cloud.token("owner");
  const Json session = {{"fields",
                         {{"userId", {{"stringValue", "owner"}}},
                          {"status", {{"stringValue", "waiting"}}},
                          {"expectedCandidateEmail", {{"stringValue", "cand@example.test"}}}}}};
  ASSERT_EQ(cloud.call("POST", "/sessionJoins?documentId=AbCdEfGhIjKl", session, owner).status, 200);

  const EmailPayload invited{"Cand@Example.test", "AbCdEfGhIjKl", "Interview", "Ada", "secret12"};
  auto sent = perform(send_invite_email(cloud.base_url(), invited));
  ASSERT_TRUE(sent.ok()) << sent.error();
  EXPECT_EQ(sent.value(), "✅ Email sent successfully");
  std::vector<std::filesystem::path> messages;
  for (const auto& f : std::filesystem::directory_iterator(cloud.data_dir() + "/outbox")) messages.push_back(f.path());
  ASSERT_EQ(messages.size(), 1u);
  std::stringstream eml;
  eml << std::ifstream(messages[0]).rdbuf();
  EXPECT_NE(eml.str().find("Subject: You're Invited to Join a Session on Tavrel"), std::string::npos);
  EXPECT_NE(eml.str().find("To: Cand@Example.test"), std::string::npos);

  EmailPayload stranger = invited;
  stranger.to = "someone@else.test";
  auto refused = perform(send_invite_email(cloud.base_url(), stranger));
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(refused.error().starts_with("❌ sendEmail failed: {\"error\":{\"code\":403")) << refused.error();
}

TEST(SendInviteEmail, JudgesOnlyTheStatusAndReportsFailuresWithTheirText) {
  const EmailPayload payload{"c@example.test", "id", "name", "Ada", std::nullopt};
  struct Case {
    std::string answer;
    std::string outcome;
  };
  for (const auto& c :
       {Case{http_answer(201, "text/plain", "created"), "✅ Email sent successfully"},
        Case{"HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n", "✅ Email sent successfully"},
        Case{http_answer(404, "text/html", "<h1>Not found</h1>"), "❌ sendEmail failed: <h1>Not found</h1>"},
        Case{http_answer(500, "text/plain", "down"), "❌ sendEmail failed: down"},
        Case{http_answer(500, "text/plain", "d\xc3own"), "❌ sendEmail failed: d\uFFFDown"},
        Case{http_answer_cut_off(502, "<h1>"), "❌ sendEmail failed: Unknown error"},
        Case{http_answer_cut_off(200, "{"), "✅ Email sent successfully"}}) {
    FakeUpstream upstream(c.answer);
    auto r = perform(send_invite_email(upstream.origin(), payload));
    EXPECT_EQ(r.ok() ? r.value() : r.error(), c.outcome);
    const std::string& sent = upstream.request();
    EXPECT_TRUE(sent.starts_with("POST /sendEmail HTTP/1.1\r\n")) << sent;
    const Json body = Json::parse(sent.substr(sent.find("\r\n\r\n") + 4));
    EXPECT_EQ(body.begin().key(), "html");
    EXPECT_EQ(body["subject"], "You're Invited to Join a Session on Tavrel");
    EXPECT_EQ(body["html"], invitation_body(payload));
  }
  auto unreachable = perform(send_invite_email("http://127.0.0.1:1", payload));
  ASSERT_FALSE(unreachable.ok());
  EXPECT_TRUE(unreachable.error().starts_with("❌ Failed to call sendEmail: ")) << unreachable.error();
}

}  // namespace
}  // namespace tavrel::connectors
