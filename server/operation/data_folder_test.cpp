// The data folder is its owner's alone after a fresh start, after a start on
// a folder an earlier version left readable, and never someone else's.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "server/testing/cloud_process.h"

namespace tavrel::cloud {
namespace {

namespace fs = std::filesystem;
using testing::CloudProcess;
using testing::Json;

// Every path under `folder` (and itself) that others may read or write.
std::vector<std::string> open_to_others(const fs::path& folder) {
  std::vector<std::string> open;
  auto check = [&](const fs::path& p) {
    struct stat st {};
    if (lstat(p.c_str(), &st) == 0 && !S_ISLNK(st.st_mode) && (st.st_mode & 077))
      open.push_back(p.string() + " " + std::to_string(st.st_mode & 0777));
  };
  check(folder);
  for (const auto& entry : fs::recursive_directory_iterator(folder)) check(entry.path());
  return open;
}

Json post(const CloudProcess& cloud, const std::string& path, const Json& body) {
  http::Request request;
  request.method = "POST";
  request.url = cloud.base_url() + path + "?key=" + testing::kApiKey;
  request.headers.emplace_back("Content-Type", "application/json");
  request.body = body.dump();
  auto response = http::send(request);
  EXPECT_TRUE(response && response.value().status == 200) << (response ? response.value().body : response.error());
  return response ? Json::parse(response.value().body, nullptr, false) : Json();
}

// Fills a data folder as a working cloud does: documents, accounts, the
// key, an e-mail in the outbox, the outbox token.
void use(const CloudProcess& cloud) {
  const Json account = post(cloud, "/v1/accounts:signUp",
                            {{"email", "modes@example.test"}, {"password", "secret1"}, {"returnSecureToken", true}});
  post(cloud, "/v1/accounts:sendOobCode", {{"requestType", "VERIFY_EMAIL"}, {"idToken", account.value("idToken", "")}});
}

class DataFolder : public ::testing::Test {
 protected:
  fs::path parent = fs::temp_directory_path() / ("tavrel-data-folder-" + std::to_string(getpid()));
  fs::path data = parent / "data";
  void SetUp() override { fs::remove_all(parent); }
  void TearDown() override { fs::remove_all(parent); }
};

TEST_F(DataFolder, FreshFolderIsOwnerOnly) {
  const mode_t old_mask = umask(022);
  CloudProcess cloud({"--data-dir", data.string()});
  umask(old_mask);
  use(cloud);
  for (const char* name : {"documents.sqlite3", "accounts.sqlite3", "signing-key.pem", "outbox-token", "outbox"})
    EXPECT_TRUE(fs::exists(data / name)) << name;
  EXPECT_FALSE(fs::is_empty(data / "outbox"));
  EXPECT_EQ(open_to_others(data), std::vector<std::string>{});
}

TEST_F(DataFolder, LooserModesAreTightenedAtStart) {
  {
    CloudProcess cloud({"--data-dir", data.string()});
    use(cloud);
  }
  std::ofstream(data / "tavrel-cloud.log") << "an earlier run\n";
  fs::permissions(data, fs::perms::all);
  for (const auto& entry : fs::recursive_directory_iterator(data))
    fs::permissions(entry.path(), entry.is_directory() ? fs::perms::all : fs::perms(0666));
  ASSERT_FALSE(open_to_others(data).empty());

  CloudProcess cloud({"--data-dir", data.string()});
  EXPECT_EQ(open_to_others(data), std::vector<std::string>{});
}

}  // namespace
}  // namespace tavrel::cloud
