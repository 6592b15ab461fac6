#include "server/testing/janus_process.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>
#include <vector>

#include "common/http/http_client.h"

extern char** environ;

namespace tavrel::cloud::testing {
namespace {

using Json = nlohmann::json;

unsigned free_port() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  close(s);
  return ntohs(address.sin_port);
}

std::string first_line(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

Json post(const std::string& url, Json message) {
  message["transaction"] = "t";
  http::Request request;
  request.method = "POST";
  request.url = url;
  request.body = message.dump();
  request.total_timeout = std::chrono::seconds(10);
  auto answer = http::send(request);
  return answer ? Json::parse(answer.value().body, nullptr, false) : Json();
}

}  // namespace

bool JanusProcess::installed() { return access(kBinary, X_OK) == 0; }

JanusProcess::JanusProcess() {
  char pattern[] = "/tmp/tavrel-janus-test-XXXXXX";
  folder_ = mkdtemp(pattern);
  const unsigned port = free_port();
  const std::string configure =
      std::string(TAVREL_SOURCE_DIR "/scripts/janus-config.sh ") + folder_ + " " + std::to_string(port);
  if (std::system(configure.c_str()) != 0) throw std::runtime_error("janus-config.sh failed");
  url_ = "http://127.0.0.1:" + std::to_string(port) + "/janus";

  std::vector<std::string> args = {kBinary, "-C", folder_ + "/janus.jcfg", "-F", folder_, "-o"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string log = folder_ + "/janus.log";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  const int spawned = posix_spawn(&pid_, kBinary, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start janus");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    if (const Json info = post(url_, {{"janus", "info"}}); info.is_object() && info.value("janus", "") == "server_info")
      return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  throw std::runtime_error("janus did not start; see " + log);
}

JanusProcess::~JanusProcess() {
  if (pid_) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

Json JanusProcess::rooms() const {
  const std::string secret = first_line(api_secret_file());
  const Json session = post(url_, {{"janus", "create"}, {"apisecret", secret}});
  const std::string session_url = url_ + "/" + std::to_string(session["data"]["id"].get<uint64_t>());
  const Json handle =
      post(session_url, {{"janus", "attach"}, {"plugin", "janus.plugin.videoroom"}, {"apisecret", secret}});
  const Json listed = post(session_url + "/" + std::to_string(handle["data"]["id"].get<uint64_t>()),
                           {{"janus", "message"},
                            {"apisecret", secret},
                            {"body", {{"request", "list"}, {"admin_key", first_line(admin_key_file())}}}});
  post(session_url, {{"janus", "destroy"}, {"apisecret", secret}});
  return listed["plugindata"]["data"]["list"];
}

bool JanusProcess::has_session(uint64_t id) const {
  const Json answer =
      post(url_ + "/" + std::to_string(id), {{"janus", "keepalive"}, {"apisecret", first_line(api_secret_file())}});
  return answer.is_object() && answer.value("janus", "") == "ack";
}

}  // namespace tavrel::cloud::testing
