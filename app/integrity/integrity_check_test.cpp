// One look at this machine with real processes: renamed copies, an app
// folder, a remote-desktop port listening for a display.
#include "app/integrity/integrity_check.h"
#include "app/probes/process_list.h"
#include "app/probes/testing/running_copy.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace tavrel::integrity {
namespace {

namespace fs = std::filesystem;

std::string sha256_of_sleep() {
  std::string out;
  FILE* pipe = popen("sha256sum /bin/sleep", "r");
  for (int c; pipe && (c = fgetc(pipe)) != EOF && out.size() < 64;) out.push_back(static_cast<char>(c));
  if (pipe) pclose(pipe);
  return out;
}

using Running = probes::fixtures::RunningCopy;

class IntegrityCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("DISPLAY");
    folder_ = fs::temp_directory_path() / ("integrity-" + std::to_string(getpid()));
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Two looks: the first has the new files hashed, the second sees them.
  std::vector<Signal> look(const Catalog& catalog) {
    auto processes = probes::list_processes();
    EXPECT_TRUE(processes.ok());
    (void)check_.check(processes.value(), catalog);
    check_.identities().wait_until_idle();
    return check_.check(probes::list_processes().value(), catalog);
  }

  fs::path folder_;
  IntegrityCheck check_{nullptr};
};

const Signal* titled(const std::vector<Signal>& signals, const std::string& title) {
  for (const auto& s : signals)
    if (s.title == title) return &s;
  return nullptr;
}

TEST_F(IntegrityCheckTest, ARenamedCopyAndAnAppFolderAreFlaggedUnderTheCatalogsNames) {
  const auto catalog = Catalog::from_json(
      nlohmann::json{{"version", "test"},
                     {"tools",
                      {{{"name", "Quiet Helper"}, {"category", "interviewAssistant"}, {"sha256", {sha256_of_sleep()}}},
                       {{"name", "Answer Pad"}, {"category", "interviewAssistant"}, {"packages", {"answer pad"}}}}}});
  ASSERT_TRUE(catalog.ok()) << catalog.error();
  // The app folder's executable is a copy of the same bytes: without the
  // hashes, its package alone must name it.
  auto only_package = catalog.value();
  only_package.by_sha256.clear();

  Running renamed(folder_ / "notes");
  fs::create_directories(folder_ / "app" / "resources" / "app");
  std::ofstream(folder_ / "app" / "resources" / "app" / "package.json") << R"({"productName": "Answer Pad"})";
  Running packaged(folder_ / "app" / "chrome-sandbox-helper");
  ASSERT_GT(renamed.pid(), 0);
  ASSERT_GT(packaged.pid(), 0);

  const auto by_hash = look(catalog.value());
  const Signal* quiet = titled(by_hash, "Quiet Helper");
  ASSERT_NE(quiet, nullptr);
  EXPECT_EQ(quiet->severity, "alert");
  EXPECT_NE(quiet->evidence.find("SHA-256 of "), std::string::npos) << quiet->evidence;

  const auto by_package = look(only_package);
  const Signal* pad = titled(by_package, "Answer Pad");
  ASSERT_NE(pad, nullptr);
  EXPECT_EQ(pad->pid, std::to_string(packaged.pid()));
  EXPECT_EQ(pad->process, "chrome-sandbox-helper");
  EXPECT_EQ(pad->evidence, "packaged app Answer Pad");
}

TEST_F(IntegrityCheckTest, ARemoteDesktopServerForThisDisplayIsSeenWhileItListens) {
  // A display number whose VNC port is free here, as a VNC server would take it.
  int server = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(server, 0);
  int display = -1;
  for (int d = 40; d < 99 && display < 0; ++d) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(5900 + d));
    if (bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) display = d;
  }
  ASSERT_GE(display, 0);
  ASSERT_EQ(listen(server, 1), 0);
  const Catalog none = Catalog::from_json(nlohmann::json{{"tools", nlohmann::json::array()}}).value();
  auto processes = probes::list_processes().value();

  const auto vnc_signals = [&] {
    std::vector<Signal> vnc;
    for (auto& s : check_.check(processes, none))
      if (s.kind == "remoteServer") vnc.push_back(s);
    return vnc;
  };
  setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
  const auto listening = vnc_signals();
  ASSERT_EQ(listening.size(), 1u);
  EXPECT_EQ(listening[0].title, "VNC server on this display");
  EXPECT_EQ(listening[0].severity, "warning");
  EXPECT_EQ(listening[0].evidence, "listening on port " + std::to_string(5900 + display));
  close(server);
  EXPECT_TRUE(vnc_signals().empty());
}

}  // namespace
}  // namespace tavrel::integrity
