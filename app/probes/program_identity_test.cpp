// Real processes started from real files in a folder of the test's own.
#include "app/probes/program_identity.h"
#include "app/probes/testing/running_copy.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace tavrel::probes {
namespace {

namespace fs = std::filesystem;

std::string command_output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  for (int c; pipe && (c = fgetc(pipe)) != EOF;) out.push_back(static_cast<char>(c));
  if (pipe) pclose(pipe);
  return out;
}

void write_file(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string le32(uint32_t v) {
  return {static_cast<char>(v & 255), static_cast<char>((v >> 8) & 255), static_cast<char>((v >> 16) & 255),
          static_cast<char>(v >> 24)};
}

// The archive layout Electron's packager writes: a pickled table of
// contents, then the files.
std::string asar_with(const std::string& file_name, const std::string& content) {
  const std::string table =
      R"({"files":{")" + file_name + R"(":{"size":)" + std::to_string(content.size()) + R"(,"offset":"0"}}})";
  const uint32_t padded = static_cast<uint32_t>((table.size() + 3) / 4 * 4);
  const std::string pickle =
      le32(padded + 4) + le32(static_cast<uint32_t>(table.size())) + table + std::string(padded - table.size(), '\0');
  return le32(4) + le32(static_cast<uint32_t>(pickle.size())) + pickle + content;
}

using fixtures::RunningCopy;

class ProgramIdentityTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = fs::temp_directory_path() / ("identity-" + std::to_string(getpid())); }
  void TearDown() override { fs::remove_all(folder_); }

  // Asked twice: the first call queues the hashing, the second sees it.
  ProgramIdentity identify_settled(pid_t pid) {
    EXPECT_TRUE(identities_.identify(pid).has_value());
    identities_.wait_until_idle();
    auto identity = identities_.identify(pid);
    EXPECT_TRUE(identity.has_value());
    return identity.value_or(ProgramIdentity{});
  }

  fs::path folder_;
  ProgramIdentities identities_;
};

TEST_F(ProgramIdentityTest, ARenamedCopyIsKnownByItsPathAndItsBytes) {
  RunningCopy copy(folder_ / "notes");
  ASSERT_GT(copy.pid(), 0);
  const ProgramIdentity first = identities_.identify(copy.pid()).value();
  EXPECT_EQ(first.executable, (folder_ / "notes").string());
  EXPECT_EQ(first.sha256, "");  // never computed on the asking thread
  const ProgramIdentity settled = identify_settled(copy.pid());
  EXPECT_EQ(settled.sha256, command_output("sha256sum /bin/sleep").substr(0, 64));
  EXPECT_EQ(settled.packaged_app, "");
}

TEST_F(ProgramIdentityTest, AnElectronAppIsKnownByTheNameInItsPackage) {
  struct Case {
    const char* what;
    fs::path file;
    std::string content;
    std::string name;
  };
  const Case cases[] = {
      {"packed, productName", "resources/app.asar", asar_with("package.json", R"({"name":"x","productName":"Cluely"})"),
       "Cluely"},
      {"packed, name only", "resources/app.asar", asar_with("package.json", R"({"name":"interview-coder"})"),
       "interview-coder"},
      {"unpacked", "resources/app/package.json", R"({"productName":"AnyDesk Helper"})", "AnyDesk Helper"},
      {"packed without a package.json", "resources/app.asar", asar_with("index.js", "{}"), ""},
      {"not an archive", "resources/app.asar", "PK\3\4 a zip file", ""},
      {"a table that claims more than there is", "resources/app.asar", le32(4) + le32(100) + le32(96) + le32(90) + "{",
       ""},
      {"a package that is not JSON", "resources/app/package.json", "{\"productName\": ", ""},
      {"nested past any package", "resources/app/package.json", std::string(100, '[') + std::string(100, ']'), ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    const fs::path app = folder_ / std::to_string(n++);
    write_file(app / c.file, c.content);
    EXPECT_EQ(packaged_app_name(app.string()), c.name) << c.what;
  }
  // And through a running process whose executable says nothing.
  write_file(folder_ / "app" / "resources/app.asar", asar_with("package.json", R"({"productName":"Cluely"})"));
  RunningCopy copy(folder_ / "app" / "updater");
  ASSERT_GT(copy.pid(), 0);
  EXPECT_EQ(identify_settled(copy.pid()).packaged_app, "Cluely");
}

TEST_F(ProgramIdentityTest, ProcessesWithoutAnExecutableHaveNoIdentity) {
  EXPECT_FALSE(identities_.identify(2).has_value());  // kthreadd
  EXPECT_FALSE(identities_.identify(999999999).has_value());
}

}  // namespace
}  // namespace tavrel::probes
