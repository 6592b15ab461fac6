// The catalog as a real tavrel-cloud serves it, with the data folder's file
// written, broken and removed while it runs.
#include "server/catalog/known_tools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "server/testing/cloud_process.h"

namespace tavrel::cloud {
namespace {

using testing::CloudProcess;
using testing::Json;

Json served(const CloudProcess& cloud, const std::string& token) {
  const auto response = cloud.call_origin("GET", "/v1/catalog/knownTools", nullptr, token);
  EXPECT_EQ(response.status, 200) << response.body;
  return Json::parse(response.body, nullptr, false);
}

void write_file(const std::filesystem::path& path, const std::string& text) {
  // Written beside and renamed into place, as an operator's editor or
  // deployment tool does, so a reader never sees half a file.
  const auto partial = path.string() + ".partial";
  std::ofstream(partial) << text;
  std::filesystem::rename(partial, path);
}

TEST(KnownTools, ServesTheBuiltInCatalogUntilTheDataFolderHasItsOwnAndFollowsItsChanges) {
  CloudProcess cloud;
  const std::string token = cloud.token(cloud.sign_up("reader@accounts.test"));
  const Json built_in = served(cloud, token);
  ASSERT_TRUE(built_in.is_object());
  EXPECT_EQ(built_in, Json::parse(catalog::default_catalog_text()));

  const auto file = std::filesystem::path(cloud.data_dir()) / "known-tools.json";
  write_file(file, R"({"version":"local-1","tools":[{"name":"Notes Helper","category":"interviewAssistant",
                       "sha256":["00ff"]}]})");
  EXPECT_EQ(served(cloud, token)["version"], "local-1");
  // A broken edit is reported to the operator and the last good one stays.
  write_file(file, R"({"version":"local-2","tools":[{"name":"No category"}]})");
  EXPECT_EQ(served(cloud, token)["version"], "local-1");
  write_file(file, R"({"version":"local-3","tools":[]})");
  EXPECT_EQ(served(cloud, token)["version"], "local-3");
  std::filesystem::remove(file);
  EXPECT_EQ(served(cloud, token), built_in);
}

TEST(KnownTools, ACatalogIsCheckedBeforeItIsServed) {
  struct Case {
    std::string text;
    bool served;
  };
  const Case cases[] = {
      {R"({"version":"1","tools":[]})", true},
      {R"({"version":"1","tools":[{"name":"A","category":"aiChat","executables":["a"],"later":{}}]})", true},
      {"", false},
      {"[]", false},
      {R"({"tools":[]})", false},
      {R"({"version":"1","tools":{}})", false},
      {R"({"version":"1","tools":[{"name":"A"}]})", false},
      {R"({"version":"1","tools":[{"name":"A","category":"x","executables":"a"}]})", false},
      {R"({"version":"1","tools":[{"name":"A","category":"x","sha256":[1]}]})", false},
      {std::string(200, '[') + std::string(200, ']'), false},
  };
  for (const auto& c : cases) EXPECT_EQ(catalog::checked_catalog_text(c.text).ok(), c.served) << c.text;
}

}  // namespace
}  // namespace tavrel::cloud
