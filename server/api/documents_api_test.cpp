// The document protocol against a real server, as a table of requests in
// order: each row's request, the status it must answer and a piece of the
// body it must hold.
#include <gtest/gtest.h>

#include "server/testing/cloud_process.h"

namespace tavrel::cloud {
namespace {

using testing::CloudProcess;
using testing::Json;

Json session_fields(const std::string& owner) {
  return {{"fields",
           {{"userId", {{"stringValue", owner}}},
            {"status", {{"stringValue", "waiting"}}},
            {"name", {{"stringValue", "Interview"}}},
            {"refreshRate", {{"integerValue", "1"}}}}}};
}

TEST(DocumentsApi, AnswersEachOperationAsThePublicProtocolDoes) {
  CloudProcess cloud;
  const std::string owner = cloud.token("owner");
  const std::string root = "projects/tavrel-local/databases/(default)/documents";
  const auto deletes = [&](size_t count) {
    Json writes = Json::array();
    for (size_t i = 0; i < count; ++i) writes.push_back({{"delete", root + "/sessionJoins/d" + std::to_string(i)}});
    return Json{{"writes", writes}};
  };
  const std::string abc = root + "/sessionJoins/abc";
  const Json user_query = {
      {"structuredQuery",
       {{"from", {{{"collectionId", "sessionJoins"}}}},
        {"where",
         {{"fieldFilter",
           {{"field", {{"fieldPath", "userId"}}}, {"op", "EQUAL"}, {"value", {{"stringValue", "owner"}}}}}}}}}};
  struct Row {
    const char* label;
    std::string method, path;
    Json body;
    std::string token;
    long status;
    std::string fragment;
  };
  const Row rows[] = {
      {"create with an id", "POST", "/sessionJoins?documentId=abc", session_fields("owner"), owner, 200,
       R"("name":")" + abc + "\""},
      {"create it again", "POST", "/sessionJoins?documentId=abc", session_fields("owner"), owner, 409,
       "Document already exists: " + abc},
      {"read", "GET", "/sessionJoins/abc", nullptr, owner, 200, R"("name":{"stringValue":"Interview"})"},
      {"read a missing document", "GET", "/sessionJoins/none", nullptr, owner, 404, R"("status":"NOT_FOUND")"},
      {"update a missing document",
       "PATCH",
       "/sessionJoins/none?updateMask.fieldPaths=name&currentDocument.exists=true",
       {{"fields", {{"name", {{"stringValue", "x"}}}}}},
       owner,
       404,
       "No document to update: " + root + "/sessionJoins/none"},
      {"masked update removes a named field the body lacks",
       "PATCH",
       "/sessionJoins/abc?updateMask.fieldPaths=name&updateMask.fieldPaths=refreshRate",
       {{"fields", {{"name", {{"stringValue", "Renamed"}}}}}},
       owner,
       200,
       R"("name":{"stringValue":"Renamed"})"},
      {"the unnamed fields stay", "GET", "/sessionJoins/abc", nullptr, owner, 200,
       R"("status":{"stringValue":"waiting"})"},
      {"query own sessions", "POST", ":runQuery", user_query, owner, 200, R"([{"document":{)"},
      {"batch get",
       "POST",
       ":batchGet",
       {{"documents", {abc, root + "/sessionJoins/none"}}},
       owner,
       200,
       R"("missing":")" + root + "/sessionJoins/none\""},
      {"commit with transforms",
       "POST",
       ":commit",
       {{"writes",
         {{{"update", {{"name", abc}, {"fields", Json::object()}}},
           {"updateMask", {{"fieldPaths", Json::array()}}},
           {"updateTransforms",
            {{{"fieldPath", "lastUpdate"}, {"setToServerValue", "REQUEST_TIME"}},
             {{"fieldPath", "customSuspiciousApps"},
              {"appendMissingElements", {{"values", {{{"stringValue", "discord"}}}}}}}}},
           {"currentDocument", {{"exists", true}}}}}}},
       owner,
       200,
       R"("transformResults":[{"timestampValue":")"},
      {"commit on a stale version",
       "POST",
       ":commit",
       {{"writes",
         {{{"update", {{"name", abc}, {"fields", Json::object()}}},
           {"updateMask", {{"fieldPaths", Json::array()}}},
           {"currentDocument", {{"updateTime", "2020-01-01T00:00:00Z"}}}}}}},
       owner,
       400,
       R"("status":"FAILED_PRECONDITION")"},
      {"delete", "DELETE", "/sessionJoins/abc", nullptr, owner, 200, "{}"},
      {"deleted", "GET", "/sessionJoins/abc", nullptr, owner, 404, "not found"},
      {"query with no results", "POST", ":runQuery", user_query, owner, 200, R"([{"readTime":")"},
      {"delete what is not there", "DELETE", "/sessionJoins/abc", nullptr, owner, 200, "{}"},
      {"commit of 500 writes", "POST", ":commit", deletes(500), owner, 200, "writeResults"},
      {"commit of 501 writes", "POST", ":commit", deletes(501), owner, 400, "maximum 500 writes allowed per request"},
      {"health", "GET", "/../../../../healthz", nullptr, "", 404, "NOT_FOUND"},
  };
  for (const auto& row : rows) {
    const auto response = cloud.call(row.method, row.path, row.body, row.token);
    EXPECT_EQ(response.status, row.status) << row.label << ": " << response.body;
    EXPECT_NE(response.body.find(row.fragment), std::string::npos) << row.label << ": " << response.body;
  }
}

TEST(DocumentsApi, StoresTheNativeSidesMaskedWriteUnchangedAndMakesTwentyCharacterIds) {
  CloudProcess cloud;
  const std::string owner = cloud.token("owner");
  ASSERT_EQ(cloud.call("POST", "/sessionJoins?documentId=s%2F1", session_fields("owner"), owner).status, 200);

  const std::string tricky = "/Applications/\"Quoted\" App.app \\path\\ \x01\t\n";
  const Json processes = {
      {"arrayValue",
       {{"values",
         {{{"mapValue", {{"fields", {{"pid", {{"stringValue", "123"}}}, {"name", {{"stringValue", tricky}}}}}}}}}}}}};
  const Json body = {{"fields",
                      {{"candidateProcesses", processes},
                       {"lastUpdate", {{"timestampValue", "2025-03-04T10:00:00.123+00:00"}}},
                       {"candidateLastSeen", {{"timestampValue", "2025-03-04T10:00:00.123+00:00"}}}}}};
  const auto written = cloud.call("PATCH",
                                  "/sessionJoins/s%2F1?updateMask.fieldPaths=candidateProcesses&"
                                  "updateMask.fieldPaths=lastUpdate&updateMask.fieldPaths=candidateLastSeen",
                                  body);  // no credentials, as the native side sends it
  ASSERT_EQ(written.status, 200) << written.body;
  const Json stored = Json::parse(cloud.call("GET", "/sessionJoins/s%2F1", nullptr, owner).body);
  EXPECT_EQ(stored["fields"]["candidateProcesses"], processes);
  EXPECT_EQ(stored["fields"]["lastUpdate"]["timestampValue"], "2025-03-04T10:00:00.123Z");
  EXPECT_EQ(stored["fields"]["status"]["stringValue"], "waiting");
  EXPECT_EQ(cloud.call("GET", "/sessionJoins/s", nullptr, owner).status, 404);  // "/" stayed inside the id

  const Json created = Json::parse(cloud.call("POST", "/sessionJoins", session_fields("owner"), owner).body);
  const std::string name = created["name"];
  const std::string id = name.substr(name.rfind('/') + 1);
  EXPECT_EQ(id.size(), 20u);
  EXPECT_EQ(id.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos);
}

// The fields text a document answer holds, exactly as stored.
std::string fields_text(const std::string& document) {
  const size_t from = document.find("\"fields\":");
  const size_t to = document.find(",\"name\":\"projects/", from);  // the document's name, not a field's
  return from == std::string::npos || to == std::string::npos ? "" : document.substr(from, to - from);
}

// A create, a PATCH and a commit of the same fields store the same text,
// whether the values come in the usual spellings (read straight to text)
// or in others (read as a tree), and batchGet, runQuery and GET answer it.
TEST(DocumentsApi, StoresTheSameTextWhicheverRequestWritesTheFields) {
  CloudProcess cloud;
  const std::string owner = cloud.token("owner");
  const Json entry = {{"mapValue",
                       {{"fields",
                         {{"pid", {{"stringValue", "7"}}},
                          {"name", {{"stringValue", "/Applications/\"Q\" \\ \x01 é.app"}}},
                          {"joinedAt", {{"timestampValue", "2025-03-04T11:00:00.120+01:00"}}}}}}}};
  Json usual = session_fields("owner");
  usual["fields"]["candidates"] = {{"arrayValue", {{"values", {entry, entry}}}}};
  usual["fields"]["count"] = {{"integerValue", "42"}};
  usual["fields"]["gone"] = {{"nullValue", nullptr}};
  Json other_spellings = usual;  // the same values, spelled so that only the tree reading takes them
  other_spellings["fields"]["count"] = {{"integerValue", 42}};
  other_spellings["fields"]["gone"] = {{"nullValue", "NULL_VALUE"}};

  std::vector<std::string> ids;
  for (const auto& [spelling, body] : {std::pair{"usual", usual}, std::pair{"other", other_spellings}}) {
    const std::string id = std::string(spelling);
    ASSERT_EQ(cloud.call("POST", "/sessionJoins?documentId=" + id + "C", body, owner).status, 200);
    ASSERT_EQ(cloud.call("PATCH", "/sessionJoins/" + id + "P", body, owner).status, 200);
    Json update = body;
    update["name"] = cloud.document_name("sessionJoins/" + id + "W");
    const auto committed = cloud.call("POST", ":commit", {{"writes", {{{"update", update}}}}}, owner);
    ASSERT_EQ(committed.status, 200) << committed.body;
    for (const char* how : {"C", "P", "W"}) ids.push_back(id + how);
  }

  const std::string expected = fields_text(cloud.call("GET", "/sessionJoins/usualC", nullptr, owner).body);
  ASSERT_NE(expected, "");
  EXPECT_NE(expected.find(R"("count":{"integerValue":"42"})"), std::string::npos) << expected;
  Json names = Json::array();
  for (const auto& id : ids) {
    EXPECT_EQ(fields_text(cloud.call("GET", "/sessionJoins/" + id, nullptr, owner).body), expected) << id;
    names.push_back(cloud.document_name("sessionJoins/" + id));
  }
  const auto batch = cloud.call("POST", ":batchGet", {{"documents", names}}, owner);
  ASSERT_EQ(batch.status, 200) << batch.body;
  const Json found = Json::parse(batch.body);
  ASSERT_EQ(found.size(), ids.size());
  for (const auto& result : found) EXPECT_EQ(fields_text(result["found"].dump()), expected);
  const Json query = {
      {"structuredQuery",
       {{"from", {{{"collectionId", "sessionJoins"}}}},
        {"where",
         {{"fieldFilter",
           {{"field", {{"fieldPath", "userId"}}}, {"op", "EQUAL"}, {"value", {{"stringValue", "owner"}}}}}}}}}};
  const auto listed = cloud.call("POST", ":runQuery", query, owner);
  ASSERT_EQ(listed.status, 200) << listed.body;
  EXPECT_EQ(Json::parse(listed.body).size(), ids.size());
  EXPECT_NE(listed.body.find(expected), std::string::npos);
}

}  // namespace
}  // namespace tavrel::cloud
