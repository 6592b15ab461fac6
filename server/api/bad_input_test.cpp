// Bad input of every kind answers a clear 4xx, changes nothing and leaves
// the server serving.
#include <gtest/gtest.h>

#include "server/testing/cloud_process.h"

namespace tavrel::cloud {
namespace {

using testing::CloudProcess;
using testing::Json;

TEST(BadInput, AnswersClearErrorsAndChangesNothing) {
  CloudProcess cloud;
  const std::string owner = cloud.token("owner");
  const Json session = {{"fields", {{"userId", {{"stringValue", "owner"}}}, {"status", {{"stringValue", "waiting"}}}}}};
  ASSERT_EQ(cloud.call("POST", "/sessionJoins?documentId=keep", session, owner).status, 200);
  const std::string before = cloud.call("GET", "/sessionJoins/keep", nullptr, owner).body;

  struct Row {
    const char* label;
    std::string method, path, raw_body;
    long status;
  };
  const std::string big(5 * 1024 * 1024, 'x');
  const Row rows[] = {
      {"malformed JSON", "PATCH", "/sessionJoins/keep", "{\"fields\":", 400},
      {"body not an object", "PATCH", "/sessionJoins/keep", "[1,2]", 400},
      {"wrong value kind", "PATCH", "/sessionJoins/keep", R"({"fields":{"status":{"stringValue":5}}})", 400},
      {"unknown value kind", "PATCH", "/sessionJoins/keep", R"({"fields":{"status":{"textValue":"x"}}})", 400},
      {"bad mask", "PATCH", "/sessionJoins/keep?updateMask.fieldPaths=a..b", R"({"fields":{}})", 400},
      {"bad precondition", "PATCH", "/sessionJoins/keep?currentDocument.exists=maybe", R"({"fields":{}})", 400},
      {"unknown operator", "POST", ":runQuery",
       R"({"structuredQuery":{"from":[{"collectionId":"sessionJoins"}],"where":{"fieldFilter":{"field":{"fieldPath":"userId"},"op":"LIKE","value":{"stringValue":"owner"}}}}})",
       400},
      {"oversized body", "PATCH", "/sessionJoins/keep", big, 400},
      {"dot-dot segment", "GET", "/sessionJoins/..", "", 400},
      {"encoded dot-dot", "GET", "/sessionJoins/%2E%2E", "", 400},
      {"encoded slash stays in the id", "GET", "/sessionJoins/keep%2F..%2Fx", "", 404},
      {"reserved id", "GET", "/sessionJoins/__x__", "", 400},
      {"empty segment", "GET", "/sessionJoins//keep", "", 400},
      {"collection path for GET", "GET", "/sessionJoins", "", 405},
      {"unknown verb", "POST", ":explode", "{}", 404},
      {"SQL in an id", "GET", "/sessionJoins/x'%3B%20DROP%20TABLE%20documents%3B--", "", 404},
      {"SQL in a value", "PATCH", "/sessionJoins/keep?updateMask.fieldPaths=name",
       R"({"fields":{"name":{"stringValue":"'); DROP TABLE documents; --"}}})", 200},
      {"commit with a foreign name", "POST", ":commit",
       R"({"writes":[{"update":{"name":"projects/other/databases/(default)/documents/sessionJoins/keep","fields":{}}}]})",
       400},
      {"commit with two kinds in a write", "POST", ":commit",
       R"({"writes":[{"update":{"name":"projects/tavrel-local/databases/(default)/documents/sessionJoins/keep"},"delete":"x"}]})",
       400},
      {"unsupported transform", "POST", ":commit",
       R"({"writes":[{"update":{"name":"projects/tavrel-local/databases/(default)/documents/sessionJoins/keep","fields":{}},"updateTransforms":[{"fieldPath":"n","increment":{"integerValue":"1"}}]}]})",
       400},
      {"listen to nothing", "POST", ":listen", "{}", 400},
      {"wrong project", "GET", "/../../../../projects/other/databases/(default)/documents/sessionJoins/keep", "", 404},
  };
  for (const auto& row : rows) {
    http::Request request;
    request.method = row.method;
    request.url = cloud.documents_url() + row.path;
    request.body = row.raw_body;
    request.headers = {{"Authorization", "Bearer " + owner}, {"Content-Type", "application/json"}};
    auto response = http::send(request);
    ASSERT_TRUE(response) << row.label << ": " << response.error();
    EXPECT_EQ(response.value().status, row.status) << row.label << ": " << response.value().body;
    if (row.status >= 400) {
      const Json error = Json::parse(response.value().body, nullptr, false);
      EXPECT_TRUE(error.contains("error") && error["error"].contains("message")) << row.label;
    }
  }
  Json after = Json::parse(cloud.call("GET", "/sessionJoins/keep", nullptr, owner).body);
  Json expected = Json::parse(before);
  EXPECT_EQ(after["fields"]["status"], expected["fields"]["status"]);
  EXPECT_EQ(after["fields"]["name"]["stringValue"], "'); DROP TABLE documents; --");
  EXPECT_EQ(cloud.call("GET", "/sessionJoins/keep", nullptr, owner).status, 200);  // still serving
}

}  // namespace
}  // namespace tavrel::cloud
