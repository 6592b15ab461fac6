// The cloud never starts on a data folder that belongs to someone else: it
// would otherwise write its keys and accounts where that user reads them.
// Giving a folder to another user needs root, so this suite is labelled
// "root" and runs through sudo for an ordinary user.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "server/testing/cloud_process.h"

namespace tavrel::cloud {
namespace {

namespace fs = std::filesystem;
using testing::CloudProcess;

TEST(DataFolderOwner, RefusesAFolderOfAnotherUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the folder to another user";
  const fs::path parent = fs::temp_directory_path() / ("tavrel-data-owner-" + std::to_string(getpid()));
  const fs::path data = parent / "data";
  fs::remove_all(parent);
  fs::create_directories(data);
  ASSERT_EQ(chown(data.c_str(), 65534, 65534), 0);
  try {
    CloudProcess cloud({"--data-dir", data.string()});
    ADD_FAILURE() << "started on a folder of another user";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("belongs to another user"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(fs::is_empty(data));
  fs::remove_all(parent);
}

}  // namespace
}  // namespace tavrel::cloud
