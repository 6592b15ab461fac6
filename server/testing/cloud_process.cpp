#include "server/testing/cloud_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "common/time/clock.h"
#include "server/auth/id_token.h"

extern char** environ;

namespace tavrel::cloud::testing {
namespace fs = std::filesystem;

CloudProcess::CloudProcess(std::vector<std::string> extra_args) : extra_args_(std::move(extra_args)) {
  char pattern[] = "/tmp/tavrel-cloud-test-XXXXXX";
  data_dir_ = mkdtemp(pattern);
  start();
}

CloudProcess::~CloudProcess() {
  if (pid_) stop_with(SIGKILL);
  std::error_code ec;
  fs::remove_all(data_dir_, ec);
}

void CloudProcess::start() {
  const std::string log = data_dir_ + "/server.log";
  fs::remove(log);
  std::vector<std::string> args = {TAVREL_CLOUD_BINARY, "--port", std::to_string(port_), "--data-dir", data_dir_};
  args.insert(args.end(), extra_args_.begin(), extra_args_.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
    throw std::runtime_error("cannot start tavrel-cloud");
  posix_spawn_file_actions_destroy(&actions);

  const std::regex serving(R"(serving https?://127\.0\.0\.1:(\d+)/)");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    std::smatch match;
    const std::string s = text.str();
    if (std::regex_search(s, match, serving)) {
      port_ = static_cast<unsigned>(std::stoul(match[1]));
      base_url_ = "http://127.0.0.1:" + std::to_string(port_);
      return;
    }
    int status;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = 0;
      throw std::runtime_error("tavrel-cloud ended at start: " + s);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  stop_with(SIGKILL);
  throw std::runtime_error("tavrel-cloud did not start");
}

void CloudProcess::stop_with(int signal) {
  if (!pid_) return;
  kill(pid_, signal);
  int status = 0;
  waitpid(pid_, &status, 0);
  exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  pid_ = 0;
}

std::string CloudProcess::documents_url() const {
  return base_url_ + "/v1/projects/tavrel-local/databases/(default)/documents";
}

std::string CloudProcess::document_name(const std::string& path) const {
  return "projects/tavrel-local/databases/(default)/documents/" + path;
}

namespace {

Json accounts_call(const std::string& base_url, const std::string& method, const Json& body) {
  http::Request request;
  request.method = "POST";
  request.url = base_url + "/v1/accounts:" + method + "?key=" + kApiKey;
  request.headers.emplace_back("Content-Type", "application/json");
  request.body = body.dump();
  auto response = http::send(request);
  if (!response || response.value().status != 200)
    throw std::runtime_error(method + " failed: " + (response ? response.value().body : response.error()));
  return Json::parse(response.value().body);
}

std::string file_text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string CloudProcess::sign_up(const std::string& email, bool verified) const {
  const Json account =
      accounts_call(base_url_, "signUp", {{"email", email}, {"password", "secret1"}, {"returnSecureToken", true}});
  if (!verified) return account["localId"].get<std::string>();

  accounts_call(base_url_, "sendOobCode", {{"requestType", "VERIFY_EMAIL"}, {"idToken", account["idToken"]}});
  // The outbox page has a row per message: the link follows its address.
  http::Request page;
  page.url = base_url_ + "/__/outbox";
  page.headers = {{"Cookie", "tavrel-outbox=" + file_text(data_dir_ + "/outbox-token")}};
  const std::string html = http::send(page).value().body;
  constexpr std::string_view kCode = "mode=verifyEmail&amp;oobCode=";
  const size_t row = html.find("<td>" + account["email"].get<std::string>() + "</td>");
  const size_t at = row == std::string::npos ? row : html.find(kCode, row);
  if (at == std::string::npos) throw std::runtime_error("no verification link in the outbox");
  const size_t from = at + kCode.size();
  http::Request open;
  open.url = base_url_ + "/__/auth/action?mode=verifyEmail&oobCode=" + html.substr(from, html.find('"', from) - from);
  if (http::send(open).value().status != 200) throw std::runtime_error("verification failed for " + email);
  return account["localId"].get<std::string>();
}

std::string CloudProcess::token(const std::string& uid, bool email_verified, int expires_in,
                                const std::string& email) const {
  auto key = auth::SigningKey::load_or_create(data_dir_ + "/signing-key.pem");
  const int64_t now = time::now_seconds();
  return key.value().sign({{"iss", auth::issuer_for("tavrel-local")},
                           {"aud", "tavrel-local"},
                           {"sub", uid},
                           {"user_id", uid},
                           {"auth_time", now},
                           {"iat", now - 10},
                           {"exp", now + expires_in},
                           {"email", email.empty() ? uid + "@example.test" : email},
                           {"email_verified", email_verified},
                           {"firebase", {{"sign_in_provider", "password"}}}});
}

http::Response CloudProcess::call(const std::string& method, const std::string& path, const Json& body,
                                  const std::string& token) const {
  return call_origin(method, documents_url().substr(base_url_.size()) + path, body, token);
}

http::Response CloudProcess::call_origin(const std::string& method, const std::string& path, const Json& body,
                                         const std::string& token) const {
  http::Request request;
  request.method = method;
  request.url = base_url_ + path;
  if (!body.is_null()) {
    request.body = body.dump();
    request.headers.emplace_back("Content-Type", "application/json");
  }
  if (!token.empty()) request.headers.emplace_back("Authorization", "Bearer " + token);
  request.total_timeout = std::chrono::seconds(10);
  auto response = http::send(request);
  if (!response) throw std::runtime_error("request failed: " + response.error());
  return response.value();
}

}  // namespace tavrel::cloud::testing
