// The access policy as a matrix: each operation tried by each kind of
// caller against a real server, on a session record of its own. Every
// write goes both as its own request and as a write of `commit`: the two
// doors must lead to the same rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>

#include "server/testing/cloud_process.h"

namespace tavrel::cloud {
namespace {

using testing::CloudProcess;
using testing::Json;

Json str(const std::string& s) { return {{"stringValue", s}}; }
Json array(Json values) { return {{"arrayValue", {{"values", std::move(values)}}}}; }
Json map(Json fields) { return {{"mapValue", {{"fields", std::move(fields)}}}}; }
const Json kTrue = {{"booleanValue", true}};
const Json kHistoryEntry = map({{"pid", str("7")}, {"name", str("/Applications/Cluely.app")}});
const Json kSignal = map({{"key", str("hiddenOverlay|clock-applet|77")}, {"severity", str("alert")}});
Json candidate_entry(const std::string& uid, Json history, Json signals = Json::array({kSignal})) {
  return map({{"userId", str(uid)},
              {"joined", kTrue},
              {"suspiciousProcessHistory", array(std::move(history))},
              {"integrityHistory", array(std::move(signals))}});
}

struct Caller {
  std::string name;
  std::string uid;  // an account's, so that the slot may name it
  std::string token;
};

// The account's address, which its token carries.
std::string email_of(const Caller& c, int (*to_case)(int)) {
  std::string email = c.name + "@accounts.test";
  std::transform(email.begin(), email.end(), email.begin(), to_case);
  return email;
}

struct Op {
  std::string method;
  std::string path;
  Json body;
  bool outside_documents = false;  // a path of the server's own, not below the documents root
};

// A write of one document, below the documents root ("sessionJoins/s1").
struct Write {
  enum Kind { Create, Update, Delete } kind;
  std::string path;
  Json fields = nullptr;
  std::vector<std::string> mask = {};
};

enum class Via { Request, Commit };

Op as_op(const CloudProcess& cloud, const Write& w, Via via) {
  if (via == Via::Commit) {
    const std::string name = cloud.document_name(w.path);
    Json write =
        w.kind == Write::Delete ? Json{{"delete", name}} : Json{{"update", {{"name", name}, {"fields", w.fields}}}};
    if (w.kind == Write::Create) write["currentDocument"] = {{"exists", false}};
    if (w.kind == Write::Update) write["updateMask"] = {{"fieldPaths", w.mask}};
    return {"POST", ":commit", {{"writes", Json::array({write})}}};
  }
  if (w.kind == Write::Delete) return {"DELETE", "/" + w.path, nullptr};
  if (w.kind == Write::Create) {
    const size_t slash = w.path.rfind('/');
    return {"POST", "/" + w.path.substr(0, slash) + "?documentId=" + w.path.substr(slash + 1), {{"fields", w.fields}}};
  }
  std::string path = "/" + w.path + "?";
  for (const auto& m : w.mask) path += "updateMask.fieldPaths=" + m + "&";
  return {"PATCH", path, {{"fields", w.fields}}};
}

// The record each row starts from: a monitoring session the invited
// candidate holds, one nobody has joined yet, one nobody has joined that
// invites the unverified account's address, or a video session inviting
// the candidate, who has joined, and `other`, who has not.
enum class Record { Held, Open, OpenToUnverified, Video };

TEST(AccessPolicy, AllowsEachOperationToExactlyTheCallersTheTableNames) {
  CloudProcess cloud;
  auto account = [&](const std::string& name, bool verified = true) {
    const std::string uid = cloud.sign_up(name + "@accounts.test", verified);
    return Caller{name, uid, cloud.token(uid, verified, 3600, name + "@accounts.test")};
  };
  const Caller owner = account("owner"), candidate = account("candidate"), other = account("other"),
               unverified = account("unverified", false), nobody{"nobody", "", ""};
  const std::vector<Caller> callers = {owner, candidate, other, unverified, nobody};
  const std::string day = "Tue Mar 04 2025";

  auto record = [&](Record kind) {
    Json fields = {{"userId", str(owner.uid)},
                   {"status", str("waiting")},
                   {"password", str("$2b$10$hash")},
                   {"candidateUserId", str(candidate.uid)},
                   {"candidates", array({candidate_entry(candidate.uid, {kHistoryEntry})})}};
    if (kind == Record::Video) {
      fields["sessionType"] = str("video");
      fields["expectedCandidateEmails"] = array({str(email_of(candidate, ::tolower)), str(email_of(other, ::tolower))});
      return fields;
    }
    // The check ignores case, as the join's does.
    fields["expectedCandidateEmail"] =
        str(email_of(kind == Record::OpenToUnverified ? unverified : candidate, ::toupper));
    if (kind == Record::Open || kind == Record::OpenToUnverified) {
      fields["candidateUserId"] = {{"nullValue", nullptr}};
      fields.erase("candidates");
    }
    return fields;
  };
  auto update = [](const std::string& sid, std::vector<std::string> mask, Json fields) {
    return Write{Write::Update, "sessionJoins/" + sid, std::move(fields), std::move(mask)};
  };
  auto join_as = [&](const std::string& sid, Json user_id) {
    return update(sid, {"candidateJoined", "candidateUserId"},
                  {{"candidateJoined", kTrue}, {"candidateUserId", user_id}});
  };
  auto native_join = [&](const std::string& sid, const Caller& joining) {
    return update(sid, {"candidateJoined", "candidateUserId", "candidateJoinedAt", "lastUpdate"},
                  {{"candidateJoined", kTrue},
                   {"candidateUserId", str(joining.uid)},
                   {"candidateJoinedAt", {{"timestampValue", "2025-03-04T10:00:00+00:00"}}},
                   {"lastUpdate", {{"timestampValue", "2025-03-04T10:00:00+00:00"}}}});
  };
  auto query = [](const std::string& parent, const std::string& collection, Json where) {
    Json sq = {{"from", {{{"collectionId", collection}}}}};
    if (!where.is_null()) sq["where"] = std::move(where);
    return Op{"POST", parent + ":runQuery", {{"structuredQuery", sq}}};
  };
  auto user_is = [](const std::string& uid) {
    return Json{{"fieldFilter", {{"field", {{"fieldPath", "userId"}}}, {"op", "EQUAL"}, {"value", str(uid)}}}};
  };
  auto end_as = [&](const std::string& sid, const std::string& uid) {
    return update(sid, {"status", "manuallyExpired", "endedBy"},
                  {{"status", str("expired")}, {"manuallyExpired", kTrue}, {"endedBy", str(uid)}});
  };
  auto add_own_entry = [&](const std::string& sid, const Caller& c) {
    return update(
        sid, {"candidates"},
        {{"candidates", array({candidate_entry(candidate.uid, {kHistoryEntry}), map({{"userId", str(c.uid)}})})}});
  };

  using Read = std::function<Op(const std::string& sid, const Caller&)>;
  using Writes = std::function<Write(const std::string& sid, const Caller&)>;
  struct Row {
    const char* operation;
    Record record;
    Read read;  // or
    Writes write;
    const char* allowed;  // owner, candidate, other signed-in, unverified, no token
  };
  const Row rows[] = {
      {"read a session record by id", Record::Held,
       [&](auto& sid, auto&) {
         return Op{"GET", "/sessionJoins/" + sid, nullptr};
       },
       nullptr, "YYYNN"},
      {"read the catalog of known tools", Record::Held,
       [&](auto&, auto&) {
         return Op{"GET", "/v1/catalog/knownTools", nullptr, true};
       },
       nullptr, "YYYNN"},
      {"query sessions filtered on the owner", Record::Held,
       [&](auto&, auto&) { return query("", "sessionJoins", user_is(owner.uid)); }, nullptr, "YNNNN"},
      {"query sessions filtered on oneself", Record::Held,
       [&](auto&, auto& c) { return query("", "sessionJoins", user_is(c.uid)); }, nullptr, "YYYNN"},
      {"query sessions unfiltered", Record::Held, [&](auto&, auto&) { return query("", "sessionJoins", nullptr); },
       nullptr, "NNNNN"},
      {"create a waiting session of one's own", Record::Held, nullptr,
       [&](auto& sid, auto& c) {
         return Write{Write::Create, "sessionJoins/new" + sid, {{"userId", str(c.uid)}, {"status", str("waiting")}}};
       },
       "YYYNN"},
      {"create an active session", Record::Held, nullptr,
       [&](auto& sid, auto& c) {
         return Write{Write::Create, "sessionJoins/new" + sid, {{"userId", str(c.uid)}, {"status", str("active")}}};
       },
       "NNNNN"},
      {"create a session in the owner's name", Record::Held, nullptr,
       [&](auto& sid, auto&) {
         return Write{
             Write::Create, "sessionJoins/new" + sid, {{"userId", str(owner.uid)}, {"status", str("waiting")}}};
       },
       "YNNNN"},
      {"change the custom entries", Record::Held, nullptr,
       [&](auto& sid, auto&) {
         return update(sid, {"customSuspiciousApps"}, {{"customSuspiciousApps", array({str("discord")})}});
       },
       "YNNNN"},
      {"change the password", Record::Held, nullptr,
       [&](auto& sid, auto&) {
         return update(sid, {"password"}, {{"password", str("x")}});
       },
       "NNNNN"},

      // Joining. Only the invited address takes a slot by a signed-in write;
      // the native side's write without a token fills an empty slot, or
      // writes the holder's id again, with an account's id only.
      {"join a held session in one's own name", Record::Held, nullptr,
       [&](auto& sid, auto& c) { return join_as(sid, str(c.uid)); }, "YYNNN"},
      {"take the open slot in one's own name", Record::Open, nullptr,
       [&](auto& sid, auto& c) { return join_as(sid, str(c.uid)); }, "YYNNN"},
      {"join a video session in one's own name", Record::Video, nullptr,
       [&](auto& sid, auto& c) { return join_as(sid, str(c.uid)); }, "YYYNN"},
      {"write the holder's id into the held slot", Record::Held, nullptr,
       [&](auto& sid, auto&) { return join_as(sid, str(candidate.uid)); }, "YYNYY"},
      {"write another account's id into the held slot", Record::Held, nullptr,
       [&](auto& sid, auto&) { return join_as(sid, str(other.uid)); }, "YNNNN"},
      {"write a number into the open slot", Record::Open, nullptr,
       [&](auto& sid, auto&) {
         return join_as(sid, {{"integerValue", "7"}});
       },
       "YNNNN"},
      {"write an id of no account into the open slot", Record::Open, nullptr,
       [&](auto& sid, auto&) { return join_as(sid, str("no-such-account")); }, "YNNNN"},
      {"write the native join into the open slot", Record::Open, nullptr,
       [&](auto& sid, auto&) {
         return update(sid,
                       {"candidateJoined", "candidateUserId", "candidateJoinedAt", "candidateProcesses", "lastUpdate"},
                       {{"candidateJoined", kTrue},
                        {"candidateUserId", str(candidate.uid)},
                        {"candidateJoinedAt", {{"timestampValue", "2025-03-04T10:00:00+00:00"}}},
                        {"candidateProcesses", array({map({{"pid", str("1")}, {"name", str("/sbin/launchd")}})})},
                        {"lastUpdate", {{"timestampValue", "2025-03-04T10:00:00+00:00"}}}});
       },
       "YNNYY"},
      // The native join, always without a token, names an account that
      // passes the join's e-mail check, or none.
      {"take the open slot for a signed-in stranger", Record::Open, nullptr,
       [&](auto& sid, auto&) { return native_join(sid, other); }, "YNNNN"},
      {"take the open slot for the owner", Record::Open, nullptr,
       [&](auto& sid, auto&) { return native_join(sid, owner); }, "YNNNN"},
      {"take the open slot for an unverified account", Record::Open, nullptr,
       [&](auto& sid, auto&) { return native_join(sid, unverified); }, "YNNNN"},
      {"take the open slot for the invited address's unverified account", Record::OpenToUnverified, nullptr,
       [&](auto& sid, auto&) { return native_join(sid, unverified); }, "YNNNN"},
      // Without a token, even an invited candidate fills an empty slot only.
      {"take a video session's held slot for an invited candidate", Record::Video, nullptr,
       [&](auto& sid, auto&) { return native_join(sid, other); }, "YNYNN"},
      {"take a video session's held slot for a stranger", Record::Video, nullptr,
       [&](auto& sid, auto&) { return native_join(sid, unverified); }, "YNNNN"},
      {"write the native process fields", Record::Held, nullptr,
       [&](auto& sid, auto&) {
         return update(sid, {"candidateProcesses", "lastUpdate"},
                       {{"candidateProcesses", array({map({{"pid", str("1")}, {"name", str("/sbin/launchd")}})})},
                        {"lastUpdate", {{"timestampValue", "2025-03-04T10:00:00+00:00"}}}});
       },
       "YNNYY"},

      // The shared fields: the owner and those taking part only.
      {"end the session in one's own name", Record::Held, nullptr,
       [&](auto& sid, auto& c) { return end_as(sid, c.uid); }, "YYNNN"},
      {"end the session in the owner's name", Record::Held, nullptr,
       [&](auto& sid, auto&) { return end_as(sid, owner.uid); }, "YNNNN"},
      {"set the embedded link", Record::Held, nullptr,
       [&](auto& sid, auto&) {
         return update(sid, {"embeddedUrl"}, {{"embeddedUrl", str("https://evil.test/")}});
       },
       "YYNNN"},
      {"set the embedded content of a video session", Record::Video, nullptr,
       [&](auto& sid, auto&) {
         return update(sid, {"embeddedContent"}, {{"embeddedContent", map({{"url", str("https://evil.test/")}})}});
       },
       "YYNNN"},

      // The candidates' entries.
      {"rewrite the candidate's entry keeping its history", Record::Held, nullptr,
       [&](auto& sid, auto&) {
         Json entry = candidate_entry(candidate.uid, {kHistoryEntry});
         entry["mapValue"]["fields"]["processes"] = array({map({{"pid", str("2")}, {"name", str("/bin/zsh")}})});
         return update(sid, {"candidates"}, {{"candidates", array({entry})}});
       },
       "YYNNN"},
      {"add one's own entry, leaving the others as they are", Record::Held, nullptr, add_own_entry, "YYNNN"},
      // Video sessions take several candidates, each writing its own entry.
      {"add one's own entry to a video session", Record::Video, nullptr, add_own_entry, "YYYNN"},
      {"add one's own entry, changing another's", Record::Video, nullptr,
       [&](auto& sid, auto& c) {
         Json changed = candidate_entry(candidate.uid, {kHistoryEntry});
         changed["mapValue"]["fields"]["joined"] = {{"booleanValue", false}};
         return update(sid, {"candidates"}, {{"candidates", array({changed, map({{"userId", str(c.uid)}})})}});
       },
       "YYNNN"},
      {"shorten a suspicious-process history", Record::Held, nullptr,
       [&](auto& sid, auto&) {
         return update(sid, {"candidates"}, {{"candidates", array({candidate_entry(candidate.uid, Json::array())})}});
       },
       "NNNNN"},
      {"add to an integrity-signal history", Record::Held, nullptr,
       [&](auto& sid, auto&) {
         Json later = kSignal;
         later["mapValue"]["fields"]["key"] = str("virtualMachine");
         return update(sid, {"candidates"},
                       {{"candidates", array({candidate_entry(candidate.uid, {kHistoryEntry}, {kSignal, later})})}});
       },
       "YYNNN"},
      {"shorten an integrity-signal history", Record::Held, nullptr,
       [&](auto& sid, auto&) {
         return update(sid, {"candidates"},
                       {{"candidates", array({candidate_entry(candidate.uid, {kHistoryEntry}, Json::array())})}});
       },
       "NNNNN"},
      {"delete a session record", Record::Held, nullptr,
       [&](auto& sid, auto&) {
         return Write{Write::Delete, "sessionJoins/" + sid};
       },
       "YNNNN"},
      {"delete a session record that does not exist", Record::Held, nullptr,
       [&](auto& sid, auto&) {
         return Write{Write::Delete, "sessionJoins/missing" + sid};
       },
       "YYYNN"},

      {"create a join record naming oneself", Record::Held, nullptr,
       [&](auto& sid, auto& c) {
         return Write{Write::Create,
                      "sessionJoins/" + sid + "/joins/" + c.uid + "_" + sid + "_x",
                      {{"userId", str(c.uid)}, {"sessionId", str(sid)}}};
       },
       "YYYNN"},
      // It would block the candidate's own join of that day.
      {"create a join record under the candidate's id", Record::Held, nullptr,
       [&](auto& sid, auto& c) {
         return Write{Write::Create,
                      "sessionJoins/" + sid + "/joins/" + candidate.uid + "_" + sid + "_y",
                      {{"userId", str(c.uid)}, {"sessionId", str(sid)}}};
       },
       "NYNNN"},
      {"read the candidate's join record", Record::Held,
       [&](auto& sid, auto&) {
         return Op{"GET", "/sessionJoins/" + sid + "/joins/" + candidate.uid + "_" + sid, nullptr};
       },
       nullptr, "NYNNN"},
      {"read the session's questions", Record::Held,
       [&](auto& sid, auto&) { return query("/sessionJoins/" + sid, "qna", nullptr); }, nullptr, "YYNNN"},
      {"write a question", Record::Held, nullptr,
       [&](auto& sid, auto&) {
         return Write{Write::Create, "sessionJoins/" + sid + "/qna/q1", {{"question", str("?")}}};
       },
       "NNNNN"},
      {"read a collection outside the policy", Record::Held,
       [&](auto&, auto&) {
         return Op{"GET", "/users/owner", nullptr};
       },
       nullptr, "NNNNN"},
  };

  int cell = 0;
  for (const auto& row : rows) {
    const std::vector<Via> vias = row.write ? std::vector{Via::Request, Via::Commit} : std::vector{Via::Request};
    for (const Via via : vias) {
      for (size_t i = 0; i < callers.size(); ++i) {
        const std::string sid = "s" + std::to_string(cell++);
        ASSERT_EQ(
            cloud.call("POST", "/sessionJoins?documentId=" + sid, {{"fields", record(row.record)}}, owner.token).status,
            200);
        ASSERT_EQ(cloud
                      .call("POST", "/sessionJoins/" + sid + "/joins?documentId=" + candidate.uid + "_" + sid,
                            {{"fields", {{"userId", str(candidate.uid)}, {"date", str(day)}}}}, candidate.token)
                      .status,
                  200);
        const Op op = row.write ? as_op(cloud, row.write(sid, callers[i]), via) : row.read(sid, callers[i]);
        const auto response = op.outside_documents ? cloud.call_origin(op.method, op.path, op.body, callers[i].token)
                                                   : cloud.call(op.method, op.path, op.body, callers[i].token);
        const bool expected = row.allowed[i] == 'Y';
        const bool allowed = response.status == 200;
        const char* door = via == Via::Commit ? " (commit)" : "";
        EXPECT_EQ(allowed, expected) << row.operation << door << " by " << callers[i].name << ": " << response.status
                                     << " " << response.body;
        if (!expected) {
          EXPECT_TRUE(response.status == 403 || response.status == 404)
              << row.operation << door << ": " << response.body;
        }
      }
    }
  }
}

// The native side reads only the status; a caller without a token, who may
// not read the record, learns nothing from the answer but what it wrote.
TEST(AccessPolicy, AnswersAWriteWithoutATokenWithTheFieldsItWroteOnly) {
  CloudProcess cloud;
  const std::string owner = cloud.token("owner");
  ASSERT_EQ(cloud
                .call("POST", "/sessionJoins?documentId=S1",
                      {{"fields",
                        {{"userId", str("owner")},
                         {"status", str("waiting")},
                         {"password", str("$2b$10$hash")},
                         {"expectedCandidateEmail", str("cand@example.test")}}}},
                      owner)
                .status,
            200);
  const Json written = {{"candidateProcesses", array({map({{"pid", str("1")}, {"name", str("/sbin/launchd")}})})},
                        {"lastUpdate", {{"timestampValue", "2025-03-04T10:00:00Z"}}}};
  const auto answer =
      cloud.call("PATCH", "/sessionJoins/S1?updateMask.fieldPaths=candidateProcesses&updateMask.fieldPaths=lastUpdate",
                 {{"fields", written}});
  ASSERT_EQ(answer.status, 200) << answer.body;
  const Json fields = Json::parse(answer.body)["fields"];
  std::vector<std::string> names;
  for (const auto& [name, _] : fields.items()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"candidateProcesses", "lastUpdate"})) << answer.body;
  for (const char* secret : {"$2b$10$hash", "cand@example.test", "owner"})
    EXPECT_EQ(answer.body.find(secret), std::string::npos) << answer.body;

  // The owner, who may read it all, still gets the whole record back.
  const auto own =
      cloud.call("PATCH", "/sessionJoins/S1?updateMask.fieldPaths=name", {{"fields", {{"name", str("x")}}}}, owner);
  ASSERT_EQ(own.status, 200) << own.body;
  EXPECT_TRUE(Json::parse(own.body)["fields"].contains("expectedCandidateEmail")) << own.body;
}

}  // namespace
}  // namespace tavrel::cloud
