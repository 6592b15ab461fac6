#include "server/store/engine/document_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace tavrel::cloud::store {
namespace {

class DocumentStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    file_ = testing::TempDir() + "store_test_" + std::to_string(getpid()) + ".sqlite3";
    store_ = std::move(DocumentStore::open(file_, Database("p")).value());
  }
  void TearDown() override {
    store_.reset();
    for (const char* suffix : {"", "-wal", "-shm", ".fresh", ".fresh-wal", ".fresh-shm"})
      std::filesystem::remove(file_ + suffix);
  }

  static DocumentPath path(std::vector<std::string> segments) {
    return DocumentPath::from_segments(std::move(segments)).value();
  }
  static Write update(DocumentPath p, Json fields, std::optional<std::vector<FieldPath>> mask = std::nullopt) {
    Write w;
    w.path = std::move(p);
    w.fields = Fields::from_json(std::move(fields));
    w.mask = std::move(mask);
    return w;
  }
  ApiResult<CommitResult> commit(std::vector<Write> writes) { return store_->commit(writes, nullptr); }

  // A data file made by this version, next to the one under test.
  std::string fresh_file() {
    const std::string file = file_ + ".fresh";
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
    EXPECT_TRUE(DocumentStore::open(file, Database("p")));
    return file;
  }

  std::string file_;
  std::unique_ptr<DocumentStore> store_;
};

const Json kOne = {{"integerValue", "1"}};
const Json kTwo = {{"integerValue", "2"}};

TEST_F(DocumentStoreTest, MaskedUpdatesChangeOnlyTheNamedFieldsAndRemoveNamedButAbsentOnes) {
  const auto doc = path({"sessionJoins", "s1"});
  ASSERT_TRUE(commit({update(doc, {{"a", kOne}, {"b", kOne}, {"c", kOne}})}));
  ASSERT_TRUE(commit({update(doc, {{"a", kTwo}, {"z", kTwo}}, std::vector<FieldPath>{{"a"}, {"b"}})}));
  EXPECT_EQ(store_->get(doc)->fields.to_json(), Json({{"a", kTwo}, {"c", kOne}}));  // z was not in the mask
  // What the mask leaves alone is the version before's, shared rather than copied.
  const DocumentRef before = store_->get(doc);
  ASSERT_TRUE(commit({update(doc, {{"a", kOne}}, std::vector<FieldPath>{{"a"}})}));
  EXPECT_EQ(*store_->get(doc)->fields.find_ref("c"), *before->fields.find_ref("c"));
  ASSERT_TRUE(commit({update(doc, {{"x", kOne}})}));
  EXPECT_EQ(store_->get(doc)->fields.to_json(), Json({{"x", kOne}}));  // no mask: replaced whole
  // A path inside another one of the same mask still finds its value.
  const Json map = {{"mapValue", {{"fields", {{"b", kOne}, {"c", kTwo}}}}}};
  ASSERT_TRUE(commit({update(doc, {{"m", map}}, std::vector<FieldPath>{{"m"}, {"m", "b"}})}));
  EXPECT_EQ(store_->get(doc)->fields.to_json(), Json({{"x", kOne}, {"m", map}}));
}

TEST_F(DocumentStoreTest, AppliesAllWritesOfACommitOrNone) {
  const auto a = path({"c", "a"}), b = path({"c", "b"});
  Write needs_b = update(b, {{"v", kTwo}});
  needs_b.precondition.exists = true;
  auto result = commit({update(a, {{"v", kOne}}), needs_b});
  ASSERT_FALSE(result);
  EXPECT_EQ(result.failure().status, "NOT_FOUND");
  EXPECT_EQ(result.failure().message, "No document to update: projects/p/databases/(default)/documents/c/b");
  EXPECT_FALSE(store_->get(a));
}

TEST_F(DocumentStoreTest, ChecksPreconditionsOnExistenceAndVersion) {
  const auto doc = path({"c", "d"});
  auto first = commit({update(doc, {{"v", kOne}})});
  ASSERT_TRUE(first);
  const auto version = first.value().commit_time;

  Write create = update(doc, {{"v", kTwo}});
  create.precondition.exists = false;
  auto exists = commit({create});
  ASSERT_FALSE(exists);
  EXPECT_EQ(exists.failure().message, "Document already exists: projects/p/databases/(default)/documents/c/d");

  Write on_version = update(doc, {{"v", kTwo}});
  on_version.precondition.update_time = version;
  auto second = commit({on_version});
  ASSERT_TRUE(second);
  EXPECT_GT(second.value().commit_time, version);
  auto stale = commit({on_version});  // the same base version again: someone else won
  ASSERT_FALSE(stale);
  EXPECT_EQ(stale.failure().status, "FAILED_PRECONDITION");
  EXPECT_EQ(store_->get(doc)->create_time, version);
}

TEST_F(DocumentStoreTest, TransformsSetServerTimeAndAppendMissingElements) {
  const auto doc = path({"c", "t"});
  ASSERT_TRUE(commit({update(doc, {{"list", {{"arrayValue", {{"values", {kOne}}}}}}})}));
  Write w = update(doc, Json::object(), std::vector<FieldPath>{});
  w.transforms = {{{"createdAt"}, FieldTransform::Kind::RequestTime, Json::array()},
                  {{"list"}, FieldTransform::Kind::AppendMissingElements, Json::array({kOne, kTwo, kTwo})}};
  auto result = commit({w});
  ASSERT_TRUE(result);
  const Json fields = store_->get(doc)->fields.to_json();
  EXPECT_EQ(fields["createdAt"], timestamp_value(result.value().commit_time));
  EXPECT_EQ(fields["list"], Json({{"arrayValue", {{"values", {kOne, kTwo}}}}}));
  EXPECT_EQ(result.value().transform_results[0][0], timestamp_value(result.value().commit_time));
}

TEST_F(DocumentStoreTest, KeepsSubCollectionsAndIdsWithSlashesApart) {
  ASSERT_TRUE(commit({update(path({"s", "a"}), {{"v", kOne}}), update(path({"s", "a", "joins", "j"}), {{"v", kOne}}),
                      update(path({"s", "a/joins/j"}), {{"v", kTwo}})}));
  Write remove;
  remove.kind = Write::Kind::Delete;
  remove.path = path({"s", "a"});
  ASSERT_TRUE(commit({remove}));
  EXPECT_FALSE(store_->get(path({"s", "a"})));
  EXPECT_EQ(store_->get(path({"s", "a", "joins", "j"}))->fields.to_json()["v"], kOne);
  EXPECT_EQ(store_->get(path({"s", "a/joins/j"}))->fields.to_json()["v"], kTwo);
  EXPECT_EQ(store_->list({}, "s").size(), 1u);
}

// Readers get a version's text put together from its fields' stored texts
// rather than serialized again; it must be exactly what serializing the
// parsed document gives, fresh from a write and after reopening alike.
TEST_F(DocumentStoreTest, ServesEachVersionAsTheTextItSerializesTo) {
  const Json nested = {{"mapValue", {{"fields", {{"name", {{"stringValue", "a \"quoted\" \\ name\n é"}}}}}}}};
  ASSERT_TRUE(commit({update(path({"s", "with \"quote\" é"}), {{"b", kOne}, {"a", nested}}),
                      update(path({"s", "empty"}), Json::object())}));
  ASSERT_TRUE(commit({update(path({"s", "with \"quote\" é"}), {{"c", kTwo}}, std::vector<FieldPath>{{"c"}, {"b"}})}));
  const Database database("p");
  auto check = [&] {
    for (const char* id : {"with \"quote\" é", "empty"}) {
      const DocumentRef document = store_->get(path({"s", id}));
      ASSERT_TRUE(document) << id;
      EXPECT_EQ(to_json_text(*document, database), to_json(*document, database).dump()) << id;
    }
  };
  check();
  store_ = std::move(DocumentStore::open(file_, Database("p")).value());
  check();
  EXPECT_EQ(store_->get(path({"s", "with \"quote\" é"}))->fields.to_json(), (Json{{"a", nested}, {"c", kTwo}}));
}

// Large rows are stored padded to whole blocks so that rewrites keep their
// size; what is read back must be the record itself, whichever way its
// size moves across a block's edge.
TEST_F(DocumentStoreTest, LargeRecordsReadBackUnchangedAsTheirSizeMoves) {
  const auto record = [](size_t length) { return Json{{"big", {{"stringValue", std::string(length, 'x')}}}}; };
  for (size_t length : {4000, 4090, 4100, 12280, 12300, 9000, 100}) {
    ASSERT_TRUE(commit({update(path({"s", "big"}), record(length))})) << length;
    store_ = std::move(DocumentStore::open(file_, Database("p")).value());
    EXPECT_EQ(store_->get(path({"s", "big"}))->fields.to_json(), record(length)) << length;
  }
}

// A data file as one version of the server left it, with one document.
struct OlderLayout {
  const char* made_by;
  int page_size;
  const char* table_options;
};

int64_t pragma(const std::string& file, const char* name) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, (std::string("PRAGMA ") + name).c_str(), -1, &statement, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_step(statement), SQLITE_ROW);
  const int64_t value = sqlite3_column_int64(statement, 0);
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return value;
}

void exec_all(const std::string& file, std::initializer_list<std::string> statements) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  for (const auto& sql : statements)
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  sqlite3_close(db);
}

TEST_F(DocumentStoreTest, UpgradesTheDataFileOfEveryEarlierVersionStepByStep) {
  const OlderLayout layouts[] = {
      {"the first version: a WITHOUT ROWID table in 4 KiB pages", 4096, " WITHOUT ROWID"},
      {"the rowid table, still in 4 KiB pages", 4096, ""},
      {"the rowid table in 64 KiB pages, before layouts were numbered", 65536, ""},
  };
  for (const auto& layout : layouts) {
    store_.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file_ + suffix);
    exec_all(file_, {"PRAGMA page_size=" + std::to_string(layout.page_size), "PRAGMA journal_mode=WAL",
                     std::string("CREATE TABLE IF NOT EXISTS documents (key TEXT PRIMARY KEY, parent TEXT NOT NULL, "
                                 "collection TEXT NOT NULL, fields TEXT NOT NULL, create_time INTEGER NOT NULL, "
                                 "update_time INTEGER NOT NULL)") +
                         layout.table_options,
                     "CREATE INDEX IF NOT EXISTS documents_in_collection ON documents(parent, collection, key)",
                     R"(INSERT INTO documents VALUES ('s/a', '', 's', '{"v":{"integerValue":"1"}}', 10, 20))"});

    auto opened = DocumentStore::open(file_, Database("p"));
    ASSERT_TRUE(opened) << layout.made_by << ": " << opened.failure().message;
    store_ = std::move(opened).value();
    const DocumentRef kept = store_->get(path({"s", "a"}));
    ASSERT_TRUE(kept) << layout.made_by;
    EXPECT_EQ(kept->fields.to_json(), (Json{{"v", kOne}})) << layout.made_by;
    EXPECT_EQ(kept->update_time.micros(), 20) << layout.made_by;
    ASSERT_TRUE(commit({update(path({"s", "b"}), {{"v", kTwo}})}));
    store_ = std::move(DocumentStore::open(file_, Database("p")).value());  // opening again changes nothing
    EXPECT_EQ(store_->list({}, "s").size(), 2u) << layout.made_by;
    store_.reset();
    EXPECT_EQ(pragma(file_, "page_size"), 65536) << layout.made_by;
    EXPECT_EQ(pragma(file_, "user_version"), pragma(fresh_file(), "user_version")) << layout.made_by;
  }
}

TEST_F(DocumentStoreTest, RefusesTheDataFileOfANewerVersionAndLeavesItAlone) {
  store_.reset();
  const int64_t known = pragma(file_, "user_version");
  EXPECT_GT(known, 0);  // a fresh file has been through every step
  exec_all(file_, {"PRAGMA user_version=" + std::to_string(known + 1)});
  auto opened = DocumentStore::open(file_, Database("p"));
  ASSERT_FALSE(opened);
  EXPECT_NE(opened.failure().message.find("newer"), std::string::npos) << opened.failure().message;
  EXPECT_EQ(pragma(file_, "user_version"), known + 1);
}

Json record_of(const std::string& owner, size_t size, char fill) {
  return {{"userId", {{"stringValue", owner}}}, {"data", {{"stringValue", std::string(size, fill)}}}};
}

TEST_F(DocumentStoreTest, KeepsTheCacheWithinItsBoundAndReadsEvictedRecordsBack) {
  constexpr size_t kBound = 1 << 20;
  store_.reset();
  store_ = std::move(DocumentStore::open(file_, Database("p"), {.cache_bytes = kBound}).value());
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(commit({update(path({"s", std::to_string(i)}), record_of("u", 200'000, static_cast<char>('a' + i)))}));
    EXPECT_LE(store_->cached_bytes(), kBound) << i;
  }
  // The most recently used stay; the others come back from disk.
  EXPECT_GT(store_->cached_bytes(), kBound / 2);
  for (int i = 0; i < 20; ++i) {
    const DocumentRef document = store_->get(path({"s", std::to_string(i)}));
    ASSERT_TRUE(document) << i;
    EXPECT_EQ(document->fields.to_json(), record_of("u", 200'000, static_cast<char>('a' + i))) << i;
  }
  EXPECT_LE(store_->cached_bytes(), kBound);
}

TEST_F(DocumentStoreTest, RefusesWritesThatGrowAnAccountPastItsQuotaAndADeleteFreesRoom) {
  constexpr size_t kQuota = 1 << 20;
  const StoreOptions options{.account_quota_bytes = kQuota};
  store_.reset();
  store_ = std::move(DocumentStore::open(file_, Database("p"), options).value());
  const auto record = [](const char* id) { return path({"sessionJoins", id}); };
  for (const char* id : {"a", "b", "c"}) ASSERT_TRUE(commit({update(record(id), record_of("u1", 300'000, 'x'))})) << id;

  auto refused = commit({update(record("d"), record_of("u1", 300'000, 'x'))});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.failure().http_status, 429);
  EXPECT_EQ(refused.failure().status, "RESOURCE_EXHAUSTED");
  EXPECT_EQ(refused.failure().message, "Quota exceeded: the records of this account may take at most 1 MiB.");
  EXPECT_FALSE(store_->get(record("d")));
  // Neither a record of the same size written again, nor another account,
  // nor records outside the accounts' collection are held back.
  EXPECT_TRUE(commit({update(record("a"), record_of("u1", 300'000, 'y'))}));
  EXPECT_TRUE(commit({update(record("e"), record_of("u2", 300'000, 'x'))}));
  EXPECT_TRUE(commit({update(path({"other", "d"}), record_of("u1", 300'000, 'x'))}));
  // A refused commit charges nothing, and the totals survive a restart.
  const size_t second_account = store_->account_bytes("u2");
  EXPECT_FALSE(
      commit({update(record("f"), record_of("u2", 100, 'x')), update(record("d"), record_of("u1", 300'000, 'x'))}));
  EXPECT_EQ(store_->account_bytes("u2"), second_account);
  store_ = std::move(DocumentStore::open(file_, Database("p"), options).value());
  EXPECT_FALSE(commit({update(record("d"), record_of("u1", 300'000, 'x'))}));

  Write remove;
  remove.kind = Write::Kind::Delete;
  remove.path = record("b");
  ASSERT_TRUE(commit({remove}));
  EXPECT_TRUE(commit({update(record("d"), record_of("u1", 300'000, 'x'))}));
}

}  // namespace
}  // namespace tavrel::cloud::store
