// A backup taken while writers keep writing holds every write acknowledged
// before it began, and a server started on its restored copy serves them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "server/testing/cloud_process.h"

extern char** environ;

namespace tavrel::cloud {
namespace {

namespace fs = std::filesystem;
using testing::CloudProcess;
using testing::Json;

struct Outcome {
  int status;
  std::string output;
};

// `tavrel-cloud backup ARGS…`, its exit status and what it wrote.
Outcome backup_command(const fs::path& scratch, std::vector<std::string> args) {
  args.insert(args.begin(), {TAVREL_CLOUD_BINARY, "backup"});
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string log = (scratch / "backup.log").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(pid, &status, 0);
  std::stringstream output;
  output << std::ifstream(log).rdbuf();
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output.str()};
}

Json session_of(const std::string& owner) {
  return {{"fields", {{"userId", {{"stringValue", owner}}}, {"status", {{"stringValue", "waiting"}}}}}};
}

class Backup : public ::testing::Test {
 protected:
  fs::path scratch = fs::temp_directory_path() / ("tavrel-backup-" + std::to_string(getpid()));
  void SetUp() override {
    fs::remove_all(scratch);
    fs::create_directories(scratch);
  }
  void TearDown() override { fs::remove_all(scratch); }
};

TEST_F(Backup, UnderWriteLoadHoldsEveryEarlierWriteAndTheRestoredServerServes) {
  CloudProcess cloud;
  cloud.sign_up("kept@example.test");
  constexpr int kWriters = 6;
  constexpr int kMostWritesEach = 3000;  // bounds the load if the backup hangs
  std::mutex mutex;
  std::vector<std::string> acknowledged;
  std::atomic<bool> stop = false;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([&, w] {
      const std::string owner = "writer" + std::to_string(w);
      const std::string token = cloud.token(owner);
      for (int i = 0; i < kMostWritesEach && !stop; ++i) {
        const std::string id = owner + "-" + std::to_string(i);
        if (cloud.call("POST", "/sessionJoins?documentId=" + id, session_of(owner), token).status == 200) {
          std::lock_guard lock(mutex);
          acknowledged.push_back(id);
        }
      }
    });
  auto acknowledged_count = [&] {
    std::lock_guard lock(mutex);
    return acknowledged.size();
  };
  while (acknowledged_count() < 200) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const std::vector<std::string> before = [&] {
    std::lock_guard lock(mutex);
    return acknowledged;
  }();
  const Outcome backed_up = backup_command(scratch, {"--data-dir", cloud.data_dir(), (scratch / "copy").string()});
  const size_t during = acknowledged_count() - before.size();
  stop = true;
  for (auto& t : writers) t.join();
  ASSERT_EQ(backed_up.status, 0) << backed_up.output;
  EXPECT_GT(during, 0u) << "the writers were not writing while the backup ran";
  EXPECT_EQ(fs::status(scratch / "copy").permissions() & fs::perms::all, fs::perms::owner_all);

  const fs::path restored = scratch / "restored";
  const Outcome restoring = backup_command(scratch, {"--restore", (scratch / "copy").string(), "--data-dir", restored});
  ASSERT_EQ(restoring.status, 0) << restoring.output;
  CloudProcess again({"--data-dir", restored.string()});
  // The restored signing key is the original's, so the original's tokens hold.
  for (const auto& id : before)
    ASSERT_EQ(again.call("GET", "/sessionJoins/" + id, nullptr, cloud.token(id.substr(0, id.find('-')))).status, 200)
        << id;
  EXPECT_EQ(again.call("POST", "/sessionJoins?documentId=after", session_of("writer0"), cloud.token("writer0")).status,
            200);
  http::Request sign_in;
  sign_in.method = "POST";
  sign_in.url = again.base_url() + "/v1/accounts:signInWithPassword?key=" + testing::kApiKey;
  sign_in.headers.emplace_back("Content-Type", "application/json");
  sign_in.body = Json{{"email", "kept@example.test"}, {"password", "secret1"}, {"returnSecureToken", true}}.dump();
  auto signed_in = http::send(sign_in);
  ASSERT_TRUE(signed_in);
  EXPECT_EQ(signed_in.value().status, 200) << signed_in.value().body;
}

TEST_F(Backup, NeverMixesWithExistingData) {
  CloudProcess cloud;
  const fs::path copy = scratch / "copy";
  ASSERT_EQ(backup_command(scratch, {"--data-dir", cloud.data_dir(), copy}).status, 0);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {"backup into a folder with files", {"--data-dir", cloud.data_dir(), cloud.data_dir()}, "is not empty"},
      {"restore over a data folder", {"--restore", copy, "--data-dir", cloud.data_dir()}, "is not empty"},
      {"restore from a folder that is no backup",
       {"--restore", scratch / "nothing", "--data-dir", scratch / "new"},
       "is not a tavrel-cloud backup"},
      {"backup without a folder", {"--data-dir", cloud.data_dir()}, "usage"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = backup_command(scratch, c.args);
    EXPECT_NE(outcome.status, 0) << c.what;
    EXPECT_NE(outcome.output.find(c.says), std::string::npos) << c.what << ": " << outcome.output;
  }
  EXPECT_FALSE(fs::exists(scratch / "new"));
}

}  // namespace
}  // namespace tavrel::cloud
