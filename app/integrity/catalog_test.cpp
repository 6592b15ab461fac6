#include "app/integrity/catalog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace tavrel::integrity {
namespace {

using Json = nlohmann::json;

TEST(Catalog, TheShippedCatalogReadsAndNamesTheWellKnownTools) {
  std::ifstream file("../server/catalog/known-tools.json");
  ASSERT_TRUE(file) << "run from app/";
  std::stringstream text;
  text << file.rdbuf();
  auto catalog = Catalog::from_json(Json::parse(text.str()));
  ASSERT_TRUE(catalog.ok()) << catalog.error();
  EXPECT_FALSE(catalog.value().version.empty());
  std::set<std::string> names, categories;
  for (const auto& tool : catalog.value().tools) names.insert(tool.name), categories.insert(tool.category);
  for (const char* name :
       {"Cluely", "Interview Coder", "AnyDesk", "TeamViewer", "RustDesk", "x11vnc", "xrdp", "OBS Studio", "ChatGPT"})
    EXPECT_TRUE(names.contains(name)) << name;
  EXPECT_EQ(categories,
            (std::set<std::string>{"interviewAssistant", "aiChat", "remoteAccess", "screenCapture", "vmGuestTools"}));
}

TEST(Catalog, RecognisersAreKeptInLowerCaseAndEmptyOnesDropped) {
  auto catalog = Catalog::from_json(Json::parse(
      R"({"version":"7","tools":[{"name":"AnyDesk","category":"remoteAccess","executables":["AnyDesk",""],
          "sha256":["ABCDEF"],"windowClasses":["AnyDesk"],"later":"ignored"}]})"));
  ASSERT_TRUE(catalog.ok()) << catalog.error();
  const KnownTool& tool = catalog.value().tools.at(0);
  EXPECT_EQ(tool.executables, std::vector<std::string>{"anydesk"});
  EXPECT_EQ(tool.sha256s, std::vector<std::string>{"abcdef"});
  EXPECT_EQ(tool.window_classes, std::vector<std::string>{"anydesk"});
}

TEST(Catalog, RefusesWhatIsNotACatalogSayingWhere) {
  struct Case {
    const char* json;
    const char* error;
  };
  const Case cases[] = {
      {R"([])", "catalog: not an object"},
      {R"({"version":"1"})", "catalog: tools is not an array"},
      {R"({"tools":[1]})", "catalog: tool 0 is not an object"},
      {R"({"tools":[{"category":"aiChat"}]})", "catalog: tool 0 has no name"},
      {R"({"tools":[{"name":"X"}]})", "catalog: tool 0 has no category"},
      {R"({"tools":[{"name":"X","category":"aiChat","executables":"x"}]})",
       "catalog: tool 0's executables is not an array"},
      {R"({"tools":[{"name":"X","category":"aiChat","sha256":[1]}]})",
       "catalog: tool 0's sha256 holds something other than text"},
  };
  for (const auto& c : cases) {
    auto catalog = Catalog::from_json(Json::parse(c.json));
    ASSERT_FALSE(catalog.ok()) << c.json;
    EXPECT_EQ(catalog.error(), c.error);
  }
}

}  // namespace
}  // namespace tavrel::integrity
