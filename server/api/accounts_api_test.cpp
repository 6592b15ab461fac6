// The accounts API against a real server: a person's whole road (sign up,
// verify from the outbox, sign in, refresh, reset), and every refusal.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "server/auth/account_store.h"
#include "server/auth/password_hash.h"
#include "server/testing/cloud_process.h"

namespace tavrel::cloud {
namespace {

using testing::CloudProcess;
using testing::Json;

struct Accounts {
  const CloudProcess& cloud;

  http::Response post(const std::string& path, const Json& body, const std::string& key = "tavrel-local-api-key",
                      const std::string& prefix = "") const {
    http::Request request;
    request.method = "POST";
    request.url = cloud.base_url() + prefix + "/v1/" + path + (key.empty() ? "" : "?key=" + key);
    request.body = body.dump();
    request.headers = {{"Content-Type", "application/json"}};
    request.total_timeout = std::chrono::seconds(10);
    return http::send(request).value();
  }
  Json ok(const std::string& path, const Json& body) const {
    auto r = post(path, body);
    EXPECT_EQ(r.status, 200) << path << ": " << r.body;
    return Json::parse(r.body);
  }
  std::string error(const std::string& path, const Json& body) const {
    auto r = post(path, body);
    EXPECT_GE(r.status, 400) << path;
    return Json::parse(r.body)["error"]["message"];
  }
  // The links of the newest message in the outbox.
  std::vector<std::string> outbox_links(size_t expected_messages) const {
    std::vector<std::string> files;
    for (const auto& f : std::filesystem::directory_iterator(cloud.data_dir() + "/outbox")) files.push_back(f.path());
    EXPECT_EQ(files.size(), expected_messages);
    std::sort(files.begin(), files.end());
    http::Request page;
    page.url = cloud.base_url() + "/__/outbox";
    const std::string html = http::send(page).value().body;
    std::vector<std::string> links;
    const std::regex link(R"(href="(https?://[^"]+)\")");
    for (std::sregex_iterator it(html.begin(), html.end(), link), end; it != end; ++it) links.push_back((*it)[1]);
    return links;
  }
  // Opens an action link against this server (the link names the public origin).
  http::Response open(const std::string& link, const std::string& method = "GET", const std::string& form = "") const {
    http::Request request;
    request.method = method;
    request.url = cloud.base_url() + link.substr(link.find("/__/"));
    request.url = std::regex_replace(request.url, std::regex("&amp;"), "&");
    request.body = form;
    if (!form.empty()) request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    return http::send(request).value();
  }
};

std::string code_of(const std::string& link) { return link.substr(link.find("oobCode=") + 8); }

TEST(AccountsApi, SignUpVerifySignInRefreshAndReset) {
  CloudProcess cloud({"--public-origin", "https://tavrel.example"});
  Accounts api{cloud};
  const Json up =
      api.ok("accounts:signUp", {{"email", "Ada@Example.test"}, {"password", "secret1"}, {"returnSecureToken", true}});
  EXPECT_EQ(up["email"], "ada@example.test");
  EXPECT_EQ(up["expiresIn"], "3600");
  EXPECT_EQ(up["localId"].get<std::string>().size(), 28u);
  const std::string token = up["idToken"];

  api.ok("accounts:update", {{"idToken", token}, {"displayName", "Ada Lovelace"}, {"returnSecureToken", true}});
  Json user = api.ok("accounts:lookup", {{"idToken", token}})["users"][0];
  EXPECT_EQ(user["displayName"], "Ada Lovelace");
  EXPECT_EQ(user["emailVerified"], false);

  // An unverified account's token is no key to the documents.
  const Json session = {
      {"fields", {{"userId", {{"stringValue", up["localId"]}}}, {"status", {{"stringValue", "waiting"}}}}}};
  EXPECT_EQ(cloud.call("POST", "/sessionJoins?documentId=s1", session, token).status, 403);

  api.ok("accounts:sendOobCode", {{"requestType", "VERIFY_EMAIL"}, {"idToken", token}});
  const auto links = api.outbox_links(1);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_TRUE(links[0].starts_with("https://tavrel.example/__/auth/action?mode=verifyEmail&amp;oobCode="));
  const auto verified = api.open(links[0]);
  EXPECT_EQ(verified.status, 200);
  EXPECT_NE(verified.body.find("is verified"), std::string::npos);
  EXPECT_EQ(api.open(links[0]).status, 400);  // single use

  const Json in = api.ok("accounts:signInWithPassword",
                         {{"email", "ADA@example.test"}, {"password", "secret1"}, {"returnSecureToken", true}});
  EXPECT_EQ(in["registered"], true);
  EXPECT_EQ(api.ok("accounts:lookup", {{"idToken", in["idToken"]}})["users"][0]["emailVerified"], true);
  EXPECT_EQ(cloud.call("POST", "/sessionJoins?documentId=s1", session, in["idToken"]).status, 200);

  const Json refreshed = api.ok("token", {{"grant_type", "refresh_token"}, {"refresh_token", in["refreshToken"]}});
  EXPECT_EQ(refreshed["user_id"], up["localId"]);
  EXPECT_EQ(refreshed["token_type"], "Bearer");
  EXPECT_EQ(cloud.call("GET", "/sessionJoins/s1", nullptr, refreshed["id_token"]).status, 200);

  // Password reset through the e-mailed form revokes the refresh tokens.
  api.ok("accounts:sendOobCode", {{"requestType", "PASSWORD_RESET"}, {"email", "ada@example.test"}});
  const auto reset_links = api.outbox_links(2);
  const std::string reset = reset_links[0].find("resetPassword") != std::string::npos ? reset_links[0] : reset_links[1];
  EXPECT_NE(api.open(reset).body.find("name=\"newPassword\""), std::string::npos);
  const auto changed = api.open(reset, "POST", "mode=resetPassword&oobCode=" + code_of(reset) + "&newPassword=better2");
  EXPECT_EQ(changed.status, 200) << changed.body;
  EXPECT_EQ(api.error("token", {{"grant_type", "refresh_token"}, {"refresh_token", in["refreshToken"]}}),
            "INVALID_REFRESH_TOKEN");
  EXPECT_EQ(api.error("accounts:signInWithPassword", {{"email", "ada@example.test"}, {"password", "secret1"}}),
            "INVALID_LOGIN_CREDENTIALS");
  api.ok("accounts:signInWithPassword", {{"email", "ada@example.test"}, {"password", "better2"}});
}

TEST(AccountsApi, RefusesWithThePublicErrorMessages) {
  CloudProcess cloud;
  Accounts api{cloud};
  api.ok("accounts:signUp", {{"email", "grace@example.test"}, {"password", "secret1"}});
  struct Row {
    const char* label;
    std::string path;
    Json body;
    std::string message;
  };
  const Row rows[] = {
      {"address taken, any case",
       "accounts:signUp",
       {{"email", "GRACE@example.test"}, {"password", "secret1"}},
       "EMAIL_EXISTS"},
      {"not an address", "accounts:signUp", {{"email", "grace"}, {"password", "secret1"}}, "INVALID_EMAIL"},
      {"short password",
       "accounts:signUp",
       {{"email", "x@example.test"}, {"password", "12345"}},
       "WEAK_PASSWORD : Password should be at least 6 characters"},
      {"no password", "accounts:signUp", {{"email", "x@example.test"}}, "MISSING_PASSWORD"},
      {"unknown address",
       "accounts:signInWithPassword",
       {{"email", "nobody@example.test"}, {"password", "secret1"}},
       "INVALID_LOGIN_CREDENTIALS"},
      {"wrong password",
       "accounts:signInWithPassword",
       {{"email", "grace@example.test"}, {"password", "wrong!"}},
       "INVALID_LOGIN_CREDENTIALS"},
      {"bad token", "accounts:lookup", {{"idToken", "not.a.token"}}, "INVALID_ID_TOKEN"},
      {"bad code", "accounts:update", {{"oobCode", "nonsense"}}, "INVALID_OOB_CODE"},
      {"bad reset code",
       "accounts:resetPassword",
       {{"oobCode", "nonsense"}, {"newPassword", "secret9"}},
       "INVALID_OOB_CODE"},
      {"bad refresh token",
       "token",
       {{"grant_type", "refresh_token"}, {"refresh_token", "x"}},
       "INVALID_REFRESH_TOKEN"},
      {"bad grant", "token", {{"grant_type", "password"}}, "INVALID_GRANT_TYPE"},
  };
  for (const auto& row : rows) EXPECT_EQ(api.error(row.path, row.body), row.message) << row.label;

  EXPECT_EQ(api.post("accounts:lookup", {{"idToken", "x"}}, "wrong-key").status, 400);
  EXPECT_EQ(api.post("accounts:lookup", {{"idToken", "x"}}, "").status, 403);
  // A reset for an unknown address looks like success and sends nothing.
  api.ok("accounts:sendOobCode", {{"requestType", "PASSWORD_RESET"}, {"email", "nobody@example.test"}});
  EXPECT_FALSE(std::filesystem::exists(cloud.data_dir() + "/outbox"));
  // The web SDK's emulator paths reach the same service.
  EXPECT_EQ(api.post("accounts:signInWithPassword", {{"email", "grace@example.test"}, {"password", "secret1"}},
                     "tavrel-local-api-key", "/identitytoolkit.googleapis.com")
                .status,
            200);
}

TEST(AccountsApi, RefusesAnExpiredCode) {
  CloudProcess cloud;
  Accounts api{cloud};
  const Json up = api.ok("accounts:signUp", {{"email", "kay@example.test"}, {"password", "secret1"}});
  // A code whose time has passed, put where the server keeps its codes.
  auto store = auth::AccountStore::open(cloud.data_dir() + "/accounts.sqlite3");
  ASSERT_TRUE(store);
  const int64_t now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  store.value()->add_action_code(auth::token_hash("expired-code"),
                                 {up["localId"], auth::ActionKind::VerifyEmail, now - 1, false});
  store.value()->add_action_code(auth::token_hash("expired-reset"),
                                 {up["localId"], auth::ActionKind::ResetPassword, now - 1, false});
  EXPECT_EQ(api.error("accounts:update", {{"oobCode", "expired-code"}}), "EXPIRED_OOB_CODE");
  EXPECT_EQ(api.error("accounts:resetPassword", {{"oobCode", "expired-reset"}, {"newPassword", "secret9"}}),
            "EXPIRED_OOB_CODE");
  EXPECT_EQ(api.open("/__/auth/action?mode=verifyEmail&oobCode=expired-code").status, 400);
}

TEST(AccountsApi, SlowsDownRepeatedFailedSignIns) {
  CloudProcess cloud;
  Accounts api{cloud};
  api.ok("accounts:signUp", {{"email", "linus@example.test"}, {"password", "secret1"}});
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(api.error("accounts:signInWithPassword", {{"email", "linus@example.test"}, {"password", "guess"}}),
              "INVALID_LOGIN_CREDENTIALS");
  const std::string blocked =
      api.error("accounts:signInWithPassword", {{"email", "linus@example.test"}, {"password", "secret1"}});
  EXPECT_TRUE(blocked.starts_with("TOO_MANY_ATTEMPTS_TRY_LATER")) << blocked;
}

}  // namespace
}  // namespace tavrel::cloud
