#include "server/store/queries/query.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace tavrel::cloud::store {
namespace {

// Four documents of collection "s": a(u1, 3), b(u2, 1), c(u1, 2), d(u1, 1).
class QueryTest : public testing::Test {
 protected:
  void SetUp() override {
    store_ = std::move(DocumentStore::open(file_, Database("p")).value());
    for (const auto& [id, user, n] : {std::tuple{"a", "u1", 3}, {"b", "u2", 1}, {"c", "u1", 2}, {"d", "u1", 1}}) {
      Write w;
      w.path = DocumentPath::from_segments({"s", id}).value();
      w.fields = Fields::from_json({{"userId", {{"stringValue", user}}}, {"n", {{"integerValue", std::to_string(n)}}}});
      ASSERT_TRUE(store_->commit({w}, nullptr));
    }
  }
  void TearDown() override {
    store_.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file_ + suffix);
  }

  std::vector<std::string> ids(const Json& structured) {
    std::vector<std::string> out;
    for (auto& d : run_query(*store_, parse_structured_query(structured, {}).value())) out.push_back(d->path.id());
    return out;
  }

  const std::string file_ = testing::TempDir() + "query_test_" + std::to_string(getpid()) + ".sqlite3";
  std::unique_ptr<DocumentStore> store_;
};

TEST_F(QueryTest, FiltersOrdersAndLimits) {
  const Json from = {{"collectionId", "s"}};
  const Json user_filter = {
      {"fieldFilter", {{"field", {{"fieldPath", "userId"}}}, {"op", "EQUAL"}, {"value", {{"stringValue", "u1"}}}}}};
  EXPECT_EQ(ids({{"from", {from}}}), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(ids({{"from", {from}}, {"where", user_filter}, {"limit", 2}}), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(ids({{"from", {from}}, {"where", user_filter}, {"orderBy", {{{"field", {{"fieldPath", "n"}}}}}}}),
            (std::vector<std::string>{"d", "c", "a"}));
  EXPECT_EQ(ids({{"from", {from}}, {"orderBy", {{{"field", {{"fieldPath", "n"}}}, {"direction", "DESCENDING"}}}}}),
            (std::vector<std::string>{"a", "c", "d", "b"}));
}

TEST(QueryParsing, RefusesWhatItCannotAnswer) {
  for (const char* bad :
       {R"({"from":[{"collectionId":"s"}],"where":{"fieldFilter":{"field":{"fieldPath":"n"},
                          "op":"GREATER_THAN","value":{"integerValue":"1"}}}})",
        R"({"from":[{"collectionId":"s","allDescendants":true}]})", R"({"from":[{"collectionId":"s"}],"limit":-1})",
        R"({"from":[]})", R"({"from":[{"collectionId":"s"}],"startAt":{}})"})
    EXPECT_FALSE(parse_structured_query(Json::parse(bad), {})) << bad;
}

}  // namespace
}  // namespace tavrel::cloud::store
