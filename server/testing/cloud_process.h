// A real tavrel-cloud for tests: its own process on a free loopback port,
// with a fresh data folder, and tokens minted with its own signing key.
#pragma once

#include <sys/types.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/http/http_client.h"
#include "tavrel/settings.h"

namespace tavrel::cloud::testing {

using Json = nlohmann::json;

// The key a started server accepts: the deployment's own, its default.
inline const std::string kApiKey{settings::api_key};

class CloudProcess {
 public:
  explicit CloudProcess(std::vector<std::string> extra_args = {});
  ~CloudProcess();
  CloudProcess(const CloudProcess&) = delete;
  CloudProcess& operator=(const CloudProcess&) = delete;

  const std::string& base_url() const { return base_url_; }  // "http://127.0.0.1:PORT"
  std::string documents_url() const;  // base + "/v1/projects/tavrel-local/databases/(default)/documents"
  std::string document_name(const std::string& path) const;  // "projects/…/documents/" + path
  const std::string& data_dir() const { return data_dir_; }
  pid_t pid() const { return pid_; }

  // A new account with this address (password "secret1"); its uid. A
  // verified one has followed the verification link the outbox holds.
  std::string sign_up(const std::string& email, bool verified = false) const;

  // An ID token for this server; `expires_in` may be negative. The address
  // is uid@example.test unless given.
  std::string token(const std::string& uid, bool email_verified = true, int expires_in = 3600,
                    const std::string& email = {}) const;

  // `path` is appended to documents_url(); "" token sends none.
  http::Response call(const std::string& method, const std::string& path, const Json& body = nullptr,
                      const std::string& token = {}) const;
  // The same for a path of the server's own, outside the documents API.
  http::Response call_origin(const std::string& method, const std::string& path, const Json& body = nullptr,
                             const std::string& token = {}) const;

  void stop_with(int signal);  // and wait for the process to end
  int exit_status() const { return exit_status_; }
  void start();  // again, on the same data folder and port

 private:
  std::vector<std::string> extra_args_;
  std::string data_dir_;
  std::string base_url_;
  unsigned port_ = 0;
  pid_t pid_ = 0;
  int exit_status_ = -1;
};

}  // namespace tavrel::cloud::testing
