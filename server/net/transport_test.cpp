// What the listener promises: HTTPS with the configured certificate, plain
// HTTP only on loopback, CORS for exactly the configured origins, health.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "server/testing/cloud_process.h"

namespace tavrel::cloud {
namespace {

using testing::CloudProcess;

http::Response get(const std::string& url, std::vector<std::pair<std::string, std::string>> headers = {},
                   const std::string& method = "GET", const std::string& ca_file = {}) {
  http::Request request;
  request.method = method;
  request.url = url;
  request.headers = std::move(headers);
  request.ca_file = ca_file;
  request.total_timeout = std::chrono::seconds(10);
  auto response = http::send(request);
  if (!response) throw std::runtime_error(response.error());
  return response.value();
}

TEST(Transport, ServesHttpsWithTheConfiguredCertificate) {
  const std::string dir = ::testing::TempDir() + "tls_" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  const std::string make_cert =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj /CN=127.0.0.1 "
      "-addext subjectAltName=IP:127.0.0.1 -keyout " +
      dir + "/key.pem -out " + dir + "/cert.pem 2>/dev/null";
  ASSERT_EQ(std::system(make_cert.c_str()), 0);

  CloudProcess cloud({"--tls-cert", dir + "/cert.pem", "--tls-key", dir + "/key.pem"});
  std::string https = cloud.base_url();
  https.replace(0, 4, "https");
  const auto health = get(https + "/healthz", {}, "GET", dir + "/cert.pem");
  EXPECT_EQ(health.status, 200);
  EXPECT_EQ(health.body, R"({"status":"ok"})");
  http::Request plain;  // the same port does not answer without TLS
  plain.url = cloud.base_url() + "/healthz";
  plain.total_timeout = std::chrono::seconds(5);
  auto answer = http::send(plain);
  EXPECT_TRUE(!answer || answer.value().status != 200);
  std::filesystem::remove_all(dir);
}

TEST(Transport, RefusesPlainHttpOffLoopback) {
  EXPECT_THROW(CloudProcess({"--address", "0.0.0.0"}), std::runtime_error);
}

TEST(Transport, AllowsExactlyTheConfiguredInterfaceOrigins) {
  CloudProcess cloud({"--allow-origin", "tavrel://localhost", "--allow-origin", "http://127.0.0.1:*"});
  const std::string url = cloud.documents_url() + "/sessionJoins/x";
  struct Case {
    const char* origin;
    bool allowed;
  };
  for (const Case c : {Case{"tavrel://localhost", true},
                       {"http://127.0.0.1:5173", true},
                       {"http://127.0.0.1.evil.test:80", false},
                       {"https://evil.test", false},
                       {"tavrel://localhost.evil", false}}) {
    const auto preflight = get(url,
                               {{"Origin", c.origin},
                                {"Access-Control-Request-Method", "PATCH"},
                                {"Access-Control-Request-Headers", "authorization,content-type"}},
                               "OPTIONS");
    EXPECT_EQ(preflight.status, c.allowed ? 204 : 403) << c.origin;
    EXPECT_EQ(preflight.header("access-control-allow-origin"), c.allowed ? c.origin : "") << c.origin;
    if (c.allowed) {
      EXPECT_NE(preflight.header("access-control-allow-methods").find("PATCH"), std::string::npos);
    }
    const auto actual = get(url, {{"Origin", c.origin}});
    EXPECT_EQ(actual.header("access-control-allow-origin"), c.allowed ? c.origin : "") << c.origin;
  }
}

}  // namespace
}  // namespace tavrel::cloud
