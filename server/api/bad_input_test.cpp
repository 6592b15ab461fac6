// Bad input of every kind answers a clear 4xx, changes nothing and leaves
// the server serving.
#include <gtest/gtest.h>

#include <string_view>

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
    bool outside_documents = false;  // a path of the server's own, not below the documents root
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
      {"catalog written to", "POST", "/v1/catalog/knownTools", "{}", 404, true},
      {"catalog path run on", "GET", "/v1/catalog/knownTools/x", "", 404, true},
      {"catalog with a query of SQL", "GET", "/v1/catalog/knownTools?version=1'%3B--", "", 200, true},
  };
  for (const auto& row : rows) {
    http::Request request;
    request.method = row.method;
    request.url = (row.outside_documents ? cloud.base_url() : cloud.documents_url()) + row.path;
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

// What the store answers for a value nested deeper than it keeps, and the
// body reader for any nesting deeper than it reads.
constexpr const char* kTooDeep = "Invalid value: values are nested too deeply";

// `depth` levels of `open`, then `inner`, then the closing brackets: the
// shape that overflowed the stack of every reader that walks JSON
// recursively.
std::string nested(int depth, std::string_view open, std::string_view inner, std::string_view close) {
  std::string text;
  text.reserve((open.size() + close.size()) * depth + inner.size());
  for (int i = 0; i < depth; ++i) text += open;
  text += inner;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

TEST(BadInput, DeepNestingIsRefusedEverywhereAndTheServerKeepsServing) {
  CloudProcess cloud;
  const std::string owner = cloud.token("owner");
  const Json session = {{"fields", {{"userId", {{"stringValue", "owner"}}}, {"status", {{"stringValue", "waiting"}}}}}};
  ASSERT_EQ(cloud.call("POST", "/sessionJoins?documentId=keep", session, owner).status, 200);

  const std::string name = "\"" + cloud.document_name("sessionJoins/keep") + "\"";
  const std::string update = R"({"update":{"name":)" + name + R"(,"fields":{}})";
  const std::string from = R"("from":[{"collectionId":"sessionJoins"}])";
  const std::string deep = nested(100000, "[", "", "]");
  // A field nested as deep as the store keeps (twenty levels, its innermost
  // value included), and one level deeper.
  const std::string deepest_value = nested(19, R"({"mapValue":{"fields":{"a":)", R"({"nullValue":null})", "}}}");
  const std::string too_deep_value = nested(20, R"({"mapValue":{"fields":{"a":)", R"({"nullValue":null})", "}}}");

  struct Row {
    const char* label;
    std::string method, path, body;
    long status;
    std::string message = kTooDeep;
  };
  const Row rows[] = {
      {"batchGet documents", "POST", ":batchGet", R"({"documents":)" + deep + "}", 400},
      {"commit updateMask.fieldPaths", "POST", ":commit",
       R"({"writes":[)" + update + R"(,"updateMask":{"fieldPaths":)" + deep + "}}]}", 400},
      {"commit transform.fieldTransforms", "POST", ":commit",
       R"({"writes":[{"transform":{"document":)" + name + R"(,"fieldTransforms":)" + deep + "}}]}", 400},
      {"commit appendMissingElements.values", "POST", ":commit",
       R"({"writes":[)" + update + R"(,"updateTransforms":[{"fieldPath":"a","appendMissingElements":{"values":)" +
           deep + "}}]}]}",
       400},
      {"runQuery from", "POST", ":runQuery", R"({"structuredQuery":{"from":)" + deep + "}}", 400},
      {"runQuery filter value", "POST", ":runQuery",
       R"({"structuredQuery":{)" + from +
           R"(,"where":{"fieldFilter":{"field":{"fieldPath":"userId"},"op":"EQUAL","value":)" + deep + "}}}}",
       400},
      {"runQuery limit", "POST", ":runQuery", R"({"structuredQuery":{)" + from + R"(,"limit":)" + deep + "}}", 400},
      {"runQuery orderBy", "POST", ":runQuery", R"({"structuredQuery":{)" + from + R"(,"orderBy":)" + deep + "}}", 400},
      {"nested compositeFilters", "POST", ":runQuery",
       R"({"structuredQuery":{)" + from + R"(,"where":)" +
           nested(50000, R"({"compositeFilter":{"op":"AND","filters":[)",
                  R"({"fieldFilter":{"field":{"fieldPath":"userId"},"op":"EQUAL","value":{"stringValue":"owner"}}})",
                  "]}}") +
           "}}",
       400},
      {"compositeFilters nested past the store's limit", "POST", ":runQuery",
       R"({"structuredQuery":{)" + from + R"(,"where":)" +
           nested(25, R"({"compositeFilter":{"op":"AND","filters":[)",
                  R"({"fieldFilter":{"field":{"fieldPath":"userId"},"op":"EQUAL","value":{"stringValue":"owner"}}})",
                  "]}}") +
           "}}",
       400, "Composite filters are nested too deeply."},
      {"listen documents", "POST", ":listen", R"({"documents":)" + deep + "}", 400},
      {"PATCH fields", "PATCH", "/sessionJoins/keep", R"({"fields":{"a":)" + deep + "}}", 400},
      {"PATCH a value one level too deep", "PATCH", "/sessionJoins/keep?updateMask.fieldPaths=a",
       R"({"fields":{"a":)" + too_deep_value + "}}", 400},
      {"commit a value one level too deep", "POST", ":commit",
       R"({"writes":[{"update":{"name":)" + name + R"(,"fields":{"a":)" + too_deep_value +
           R"(}},"updateMask":{"fieldPaths":["a"]}}]})",
       400},
      {"PATCH a value as deep as values go", "PATCH", "/sessionJoins/keep?updateMask.fieldPaths=a",
       R"({"fields":{"a":)" + deepest_value + "}}", 200},
      {"appendMissingElements of values as deep as values go", "POST", ":commit",
       R"({"writes":[)" + update +
           R"(,"updateMask":{"fieldPaths":[]},"updateTransforms":[{"fieldPath":"list","appendMissingElements":{"values":[)" +
           deepest_value + "]}}]}]}",
       200},
  };
  for (const auto& row : rows) {
    http::Request request;
    request.method = row.method;
    request.url = cloud.documents_url() + row.path;
    request.body = row.body;
    request.headers = {{"Authorization", "Bearer " + owner}, {"Content-Type", "application/json"}};
    auto response = http::send(request);
    ASSERT_TRUE(response) << row.label << ": " << response.error();
    EXPECT_EQ(response.value().status, row.status) << row.label << ": " << response.value().body.substr(0, 300);
    if (row.status == 400) {
      EXPECT_EQ(Json::parse(response.value().body, nullptr, false)["error"]["message"], row.message) << row.label;
    }
  }
  EXPECT_EQ(cloud.call("GET", "/sessionJoins/keep", nullptr, owner).status, 200);  // still serving
}

TEST(BadInput, AnAccountPastItsQuotaIsRefusedClearlyUntilItFreesRoom) {
  CloudProcess cloud({"--account-quota-mb", "1"});
  const std::string owner = cloud.token("owner");
  const auto session = [](char fill) {
    return Json{{"fields",
                 {{"userId", {{"stringValue", "owner"}}},
                  {"status", {{"stringValue", "waiting"}}},
                  {"notes", {{"stringValue", std::string(400'000, fill)}}}}}};
  };
  ASSERT_EQ(cloud.call("POST", "/sessionJoins?documentId=a", session('a'), owner).status, 200);
  ASSERT_EQ(cloud.call("POST", "/sessionJoins?documentId=b", session('b'), owner).status, 200);
  const auto refused = cloud.call("POST", "/sessionJoins?documentId=c", session('c'), owner);
  EXPECT_EQ(refused.status, 429);
  EXPECT_EQ(Json::parse(refused.body)["error"],
            (Json{{"code", 429},
                  {"message", "Quota exceeded: the records of this account may take at most 1 MiB."},
                  {"status", "RESOURCE_EXHAUSTED"}}));
  EXPECT_EQ(cloud.call("GET", "/sessionJoins/c", nullptr, owner).status, 404);
  EXPECT_EQ(cloud.call("PATCH", "/sessionJoins/a", session('z'), owner).status, 200);  // same size: still writable

  ASSERT_EQ(cloud.call("DELETE", "/sessionJoins/b", nullptr, owner).status, 200);
  EXPECT_EQ(cloud.call("POST", "/sessionJoins?documentId=c", session('c'), owner).status, 200);
}

}  // namespace
}  // namespace tavrel::cloud
