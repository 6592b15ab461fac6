// The access policy as a matrix: each operation tried by each kind of
// caller against a real server, on a session record of its own.
#include <gtest/gtest.h>

#include <functional>

#include "server/testing/cloud_process.h"

namespace tavrel::cloud {
namespace {

using testing::CloudProcess;
using testing::Json;

Json str(const std::string& s) { return {{"stringValue", s}}; }
Json array(Json values) { return {{"arrayValue", {{"values", std::move(values)}}}}; }
Json map(Json fields) { return {{"mapValue", {{"fields", std::move(fields)}}}}; }
const Json kHistoryEntry = map({{"pid", str("7")}, {"name", str("/Applications/Cluely.app")}});
Json candidate_entry(Json history) {
  return map({{"userId", str("candidate")},
              {"joined", {{"booleanValue", true}}},
              {"suspiciousProcessHistory", array(std::move(history))}});
}

struct Caller {
  std::string uid;
  std::string token;
};

struct Op {
  std::string method;
  std::string path;
  Json body;
};

TEST(AccessPolicy, AllowsEachOperationToExactlyTheCallersTheTableNames) {
  CloudProcess cloud;
  const Caller owner{"owner", cloud.token("owner")};
  const std::vector<Caller> callers = {owner,
                                       {"candidate", cloud.token("candidate")},
                                       {"other", cloud.token("other")},
                                       {"unverified", cloud.token("unverified", false)},
                                       {"", ""}};
  const std::string day = "Tue Mar 04 2025";
  auto masked = [](const std::string& sid, std::vector<std::string> mask, Json fields) {
    std::string path = "/sessionJoins/" + sid + "?";
    for (auto& m : mask) path += "updateMask.fieldPaths=" + m + "&";
    return Op{"PATCH", path, {{"fields", std::move(fields)}}};
  };
  auto query = [](const std::string& parent, const std::string& collection, Json where) {
    Json sq = {{"from", {{{"collectionId", collection}}}}};
    if (!where.is_null()) sq["where"] = std::move(where);
    return Op{"POST", parent + ":runQuery", {{"structuredQuery", sq}}};
  };
  auto user_is = [](const std::string& uid) {
    return Json{{"fieldFilter", {{"field", {{"fieldPath", "userId"}}}, {"op", "EQUAL"}, {"value", str(uid)}}}};
  };
  const Json expire_fields = {{"status", str("expired")}, {"manuallyExpired", {{"booleanValue", true}}}};

  struct Row {
    const char* operation;
    std::function<Op(const std::string& sid, const Caller&)> request;
    const char* allowed;  // owner, candidate, other signed-in, unverified, no token
  };
  const Row rows[] = {
      {"read a session record by id",
       [&](auto& sid, auto&) {
         return Op{"GET", "/sessionJoins/" + sid, nullptr};
       },
       "YYYNN"},
      {"query sessions filtered on the owner",
       [&](auto&, auto&) { return query("", "sessionJoins", user_is("owner")); }, "YNNNN"},
      {"query sessions filtered on oneself", [&](auto&, auto& c) { return query("", "sessionJoins", user_is(c.uid)); },
       "YYYNN"},
      {"query sessions unfiltered", [&](auto&, auto&) { return query("", "sessionJoins", nullptr); }, "NNNNN"},
      {"create a waiting session of one's own",
       [&](auto& sid, auto& c) {
         return Op{"POST",
                   "/sessionJoins?documentId=new" + sid,
                   {{"fields", {{"userId", str(c.uid)}, {"status", str("waiting")}}}}};
       },
       "YYYNN"},
      {"create an active session",
       [&](auto& sid, auto& c) {
         return Op{"POST",
                   "/sessionJoins?documentId=new" + sid,
                   {{"fields", {{"userId", str(c.uid)}, {"status", str("active")}}}}};
       },
       "NNNNN"},
      {"create a session in the owner's name",
       [&](auto& sid, auto&) {
         return Op{"POST",
                   "/sessionJoins?documentId=new" + sid,
                   {{"fields", {{"userId", str("owner")}, {"status", str("waiting")}}}}};
       },
       "YNNNN"},
      {"change the custom entries",
       [&](auto& sid, auto&) {
         return masked(sid, {"customSuspiciousApps"}, {{"customSuspiciousApps", array({str("discord")})}});
       },
       "YNNNN"},
      {"change the password",
       [&](auto& sid, auto&) {
         return masked(sid, {"password"}, {{"password", str("x")}});
       },
       "NNNNN"},
      // The record is locked to the candidate already; the native side's
      // unauthenticated write is not a signed-in join.
      {"join in one's own name",
       [&](auto& sid, auto& c) {
         return masked(sid, {"candidateJoined", "candidateUserId"},
                       {{"candidateJoined", {{"booleanValue", true}}}, {"candidateUserId", str(c.uid)}});
       },
       "YYNYY"},
      {"write the native process fields",
       [&](auto& sid, auto&) {
         return masked(sid, {"candidateProcesses", "lastUpdate"},
                       {{"candidateProcesses", array({map({{"pid", str("1")}, {"name", str("/sbin/launchd")}})})},
                        {"lastUpdate", {{"timestampValue", "2025-03-04T10:00:00+00:00"}}}});
       },
       "YNNYY"},
      {"end the session in one's own name",
       [&](auto& sid, auto& c) {
         Json fields = expire_fields;
         fields["endedBy"] = str(c.uid);
         return masked(sid, {"status", "manuallyExpired", "endedBy"}, fields);
       },
       "YYYNN"},
      {"end the session in the owner's name",
       [&](auto& sid, auto&) {
         Json fields = expire_fields;
         fields["endedBy"] = str("owner");
         return masked(sid, {"status", "manuallyExpired", "endedBy"}, fields);
       },
       "YNNNN"},
      {"rewrite the candidate's entry keeping its history",
       [&](auto& sid, auto&) {
         Json entry = candidate_entry({kHistoryEntry});
         entry["mapValue"]["fields"]["processes"] = array({map({{"pid", str("2")}, {"name", str("/bin/zsh")}})});
         return masked(sid, {"candidates"}, {{"candidates", array({entry})}});
       },
       "YYNNN"},
      // Video sessions take several candidates, each writing its own entry.
      {"add one's own entry, leaving the others as they are",
       [&](auto& sid, auto& c) {
         return masked(sid, {"candidates"},
                       {{"candidates", array({candidate_entry({kHistoryEntry}), map({{"userId", str(c.uid)}})})}});
       },
       "YYYNN"},
      {"add one's own entry, changing another's",
       [&](auto& sid, auto& c) {
         Json changed = candidate_entry({kHistoryEntry});
         changed["mapValue"]["fields"]["joined"] = {{"booleanValue", false}};
         return masked(sid, {"candidates"}, {{"candidates", array({changed, map({{"userId", str(c.uid)}})})}});
       },
       "YYNNN"},
      {"shorten a suspicious-process history",
       [&](auto& sid, auto&) {
         return masked(sid, {"candidates"}, {{"candidates", array({candidate_entry(Json::array())})}});
       },
       "NNNNN"},
      {"delete a session record",
       [&](auto& sid, auto&) {
         return Op{"DELETE", "/sessionJoins/" + sid, nullptr};
       },
       "YNNNN"},
      {"create a join record naming oneself",
       [&](auto& sid, auto& c) {
         return Op{"POST",
                   "/sessionJoins/" + sid + "/joins?documentId=" + c.uid + "_" + sid + "_x",
                   {{"fields", {{"userId", str(c.uid)}, {"sessionId", str(sid)}}}}};
       },
       "YYYNN"},
      {"read the candidate's join record",
       [&](auto& sid, auto&) {
         return Op{"GET", "/sessionJoins/" + sid + "/joins/candidate_" + sid, nullptr};
       },
       "NYNNN"},
      {"read the session's questions", [&](auto& sid, auto&) { return query("/sessionJoins/" + sid, "qna", nullptr); },
       "YYNNN"},
      {"write a question",
       [&](auto& sid, auto&) {
         return Op{"POST", "/sessionJoins/" + sid + "/qna", {{"fields", {{"question", str("?")}}}}};
       },
       "NNNNN"},
      {"read a collection outside the policy",
       [&](auto&, auto&) {
         return Op{"GET", "/users/owner", nullptr};
       },
       "NNNNN"},
  };

  int cell = 0;
  for (const auto& row : rows) {
    for (size_t i = 0; i < callers.size(); ++i) {
      const std::string sid = "s" + std::to_string(cell++);
      // A record the candidate has joined, with one flagged process.
      ASSERT_EQ(cloud
                    .call("POST", "/sessionJoins?documentId=" + sid,
                          {{"fields",
                            {{"userId", str("owner")},
                             {"status", str("waiting")},
                             {"password", str("$2b$10$hash")},
                             {"candidateUserId", str("candidate")},
                             {"candidates", array({candidate_entry({kHistoryEntry})})}}}},
                          owner.token)
                    .status,
                200);
      ASSERT_EQ(cloud
                    .call("POST", "/sessionJoins/" + sid + "/joins?documentId=candidate_" + sid,
                          {{"fields", {{"userId", str("candidate")}, {"date", str(day)}}}}, callers[1].token)
                    .status,
                200);
      const Op op = row.request(sid, callers[i]);
      const auto response = cloud.call(op.method, op.path, op.body, callers[i].token);
      const bool expected = row.allowed[i] == 'Y';
      const bool allowed = response.status == 200;
      EXPECT_EQ(allowed, expected) << row.operation << " by " << (callers[i].uid.empty() ? "nobody" : callers[i].uid)
                                   << ": " << response.status << " " << response.body;
      if (!expected) {
        EXPECT_TRUE(response.status == 403 || response.status == 404) << row.operation << ": " << response.body;
      }
    }
  }
}

}  // namespace
}  // namespace tavrel::cloud
