// The accounts API against a real server: a person's whole road (sign up,
// verify from the outbox, sign in, refresh, reset), and every refusal.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <sstream>
#include <thread>

#include "common/testing/fake_upstream.h"
#include "common/time/clock.h"
#include "server/auth/account_store.h"
#include "server/auth/password_hash.h"
#include "server/testing/cloud_process.h"

namespace tavrel::cloud {
namespace {

using testing::CloudProcess;
using testing::Json;

// One POST over plain HTTP from a chosen loopback address (all of
// 127.0.0.0/8 is this machine), for what the server keys by client: the
// status and the error message, if any.
std::pair<int, std::string> post_from(const CloudProcess& cloud, const std::string& source, const std::string& path,
                                      const Json& body) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in from{}, to{};
  from.sin_family = to.sin_family = AF_INET;
  inet_pton(AF_INET, source.c_str(), &from.sin_addr);
  inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  to.sin_port = htons(static_cast<uint16_t>(std::stoi(cloud.base_url().substr(cloud.base_url().rfind(':') + 1))));
  EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
  EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
  const std::string text = body.dump();
  const std::string request =
      "POST /v1/" + path + "?key=" + testing::kApiKey + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
      "Content-Type: application/json\r\nConnection: close\r\nContent-Length: " + std::to_string(text.size()) +
      "\r\n\r\n" + text;
  EXPECT_EQ(write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
  std::string answer;
  char chunk[4096];
  for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) answer.append(chunk, static_cast<size_t>(n));
  close(fd);
  const int status = answer.size() > 12 ? std::stoi(answer.substr(9, 3)) : 0;
  const Json parsed = Json::parse(answer.substr(answer.find("\r\n\r\n") + 4), nullptr, false);
  return {status, parsed.is_object() && parsed.contains("error") ? parsed["error"]["message"].get<std::string>() : ""};
}

std::string file_text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Accounts {
  const CloudProcess& cloud;

  http::Response post(const std::string& path, const Json& body, const std::string& key = testing::kApiKey,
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
    page.headers = {{"Cookie", "tavrel-outbox=" + file_text(cloud.data_dir() + "/outbox-token")}};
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
                     testing::kApiKey, "/identitytoolkit.googleapis.com")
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
  const int64_t now = time::now_seconds();
  store.value()->add_action_code(auth::token_hash("expired-code"),
                                 {up["localId"], auth::ActionKind::VerifyEmail, now - 1, false});
  store.value()->add_action_code(auth::token_hash("expired-reset"),
                                 {up["localId"], auth::ActionKind::ResetPassword, now - 1, false});
  EXPECT_EQ(api.error("accounts:update", {{"oobCode", "expired-code"}}), "EXPIRED_OOB_CODE");
  EXPECT_EQ(api.error("accounts:resetPassword", {{"oobCode", "expired-reset"}, {"newPassword", "secret9"}}),
            "EXPIRED_OOB_CODE");
  EXPECT_EQ(api.open("/__/auth/action?mode=verifyEmail&oobCode=expired-code").status, 400);
}

// A display name is bounded in characters, and nothing of it becomes a link
// in the mails that greet its holder.
TEST(AccountsApi, BoundsDisplayNamesAndKeepsThemFromBecomingLinks) {
  CloudProcess cloud;
  Accounts api{cloud};
  std::string longest;
  for (size_t i = 0; i < 256; ++i) longest += "\u00e9";  // two bytes each
  EXPECT_TRUE(api.error("accounts:signUp",
                        {{"email", "a@example.test"}, {"password", "secret1"}, {"displayName", longest + "x"}})
                  .starts_with("INVALID_DISPLAY_NAME"));
  const Json up = api.ok(
      "accounts:signUp",
      {{"email", "b@example.test"}, {"password", "secret1"}, {"displayName", longest}, {"returnSecureToken", true}});
  EXPECT_TRUE(api.error("accounts:update", {{"idToken", up["idToken"]}, {"displayName", longest + "x"}})
                  .starts_with("INVALID_DISPLAY_NAME"));
  api.ok("accounts:update", {{"idToken", up["idToken"]}, {"displayName", "WIN A PRIZE at https://evil.example"}});

  api.ok("accounts:sendOobCode", {{"requestType", "VERIFY_EMAIL"}, {"idToken", up["idToken"]}});
  const auto links = api.outbox_links(1);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_NE(links[0].find("mode=verifyEmail"), std::string::npos) << links[0];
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

TEST(AccountsApi, WrongPasswordsDelayOnlyThatClientAndOnlyForAWhile) {
  CloudProcess cloud;
  Accounts api{cloud};
  api.ok("accounts:signUp", {{"email", "mary@example.test"}, {"password", "secret1"}});
  const Json wrong = {{"email", "mary@example.test"}, {"password", "guess"}};
  const Json right = {{"email", "mary@example.test"}, {"password", "secret1"}};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(post_from(cloud, "127.0.0.2", "accounts:signInWithPassword", wrong).first, 400);
  EXPECT_TRUE(post_from(cloud, "127.0.0.2", "accounts:signInWithPassword", right)
                  .second.starts_with("TOO_MANY_ATTEMPTS_TRY_LATER"));
  // The owner elsewhere is not held up by a guesser.
  EXPECT_EQ(post_from(cloud, "127.0.0.3", "accounts:signInWithPassword", right).first, 200);
  // Nor is every other account of the guesser's address.
  api.ok("accounts:signUp", {{"email", "nora@example.test"}, {"password", "secret1"}});
  EXPECT_EQ(post_from(cloud, "127.0.0.2", "accounts:signInWithPassword",
                      {{"email", "nora@example.test"}, {"password", "secret1"}})
                .first,
            200);
  // After the first delay (a second), the guesser's address is heard again.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_EQ(post_from(cloud, "127.0.0.2", "accounts:signInWithPassword", right).first, 200);
}

TEST(AccountsApi, AStrangersResetsDoNotBlockTheOwnersOwnMail) {
  CloudProcess cloud;
  Accounts api{cloud};
  const std::string token =
      api.ok("accounts:signUp", {{"email", "olga@example.test"}, {"password", "secret1"}})["idToken"];
  const Json reset = {{"requestType", "PASSWORD_RESET"}, {"email", "olga@example.test"}};
  std::string last;
  for (int i = 0; i < 6; ++i) last = post_from(cloud, "127.0.0.2", "accounts:sendOobCode", reset).second;
  EXPECT_EQ(last, "TOO_MANY_ATTEMPTS_TRY_LATER");
  // The owner's token names them: their verification mail goes out even
  // from the stranger's address, and their own reset from theirs.
  EXPECT_EQ(post_from(cloud, "127.0.0.2", "accounts:sendOobCode", {{"requestType", "VERIFY_EMAIL"}, {"idToken", token}})
                .first,
            200);
  EXPECT_EQ(post_from(cloud, "127.0.0.3", "accounts:sendOobCode", reset).first, 200);
}

TEST(AccountsApi, ASignUpFloodFromOneClientIsThrottledWhileSignInsPass) {
  CloudProcess cloud({"--sign-ups-per-hour", "3"});
  Accounts api{cloud};
  api.ok("accounts:signUp", {{"email", "pat@example.test"}, {"password", "secret1"}});
  std::vector<std::future<std::string>> flood;
  for (int i = 0; i < 6; ++i)
    flood.push_back(std::async(std::launch::async, [&, i] {
      auto r = api.post("accounts:signUp",
                        {{"email", "flood" + std::to_string(i) + "@example.test"}, {"password", "secret1"}});
      return r.status == 200 ? std::string("ok") : Json::parse(r.body)["error"]["message"].get<std::string>();
    }));
  EXPECT_EQ(api.post("accounts:signInWithPassword", {{"email", "pat@example.test"}, {"password", "secret1"}}).status,
            200);
  int created = 0, throttled = 0;
  for (auto& f : flood) {
    const std::string answer = f.get();
    created += answer == "ok";
    throttled += answer == "TOO_MANY_ATTEMPTS_TRY_LATER";
  }
  EXPECT_EQ(created, 2);
  EXPECT_EQ(throttled, 4);
  // Another address signs up unhindered.
  EXPECT_EQ(post_from(cloud, "127.0.0.2", "accounts:signUp", {{"email", "quinn@example.test"}, {"password", "secret1"}})
                .first,
            200);
}

TEST(AccountsApi, AnOldParametersHashIsRenewedAtSignIn) {
  CloudProcess cloud;
  Accounts api{cloud};
  const std::string uid =
      api.ok("accounts:signUp", {{"email", "rita@example.test"}, {"password", "other1"}})["localId"];
  auto store = auth::AccountStore::open(cloud.data_dir() + "/accounts.sqlite3");
  ASSERT_TRUE(store);
  // As accounts made before the parameters changed hold it: 64 MiB, 2 passes.
  ASSERT_GE(sodium_init(), 0);
  char old_hash[crypto_pwhash_STRBYTES];
  ASSERT_EQ(
      crypto_pwhash_str(old_hash, "secret1", 7, crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE),
      0);
  auto account = store.value()->by_uid(uid).value();
  account.password_hash = old_hash;
  store.value()->update(account);

  api.ok("accounts:signInWithPassword", {{"email", "rita@example.test"}, {"password", "secret1"}});
  const std::string renewed = store.value()->by_uid(uid)->password_hash;
  EXPECT_TRUE(renewed.starts_with("$argon2id$v=19$m=19456,t=2,p=1$")) << renewed;
  api.ok("accounts:signInWithPassword", {{"email", "rita@example.test"}, {"password", "secret1"}});
}

TEST(AccountsApi, TheOutboxOpensOnlyWithItsToken) {
  CloudProcess cloud;
  const std::string token_file = cloud.data_dir() + "/outbox-token";
  ASSERT_TRUE(std::filesystem::exists(token_file));
  EXPECT_EQ(std::filesystem::status(token_file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  const std::string token = file_text(token_file);
  EXPECT_GE(token.size(), 32u);
  const auto get = [&](const std::string& query, const std::string& cookie = "") {
    http::Request page;
    page.url = cloud.base_url() + "/__/outbox" + query;
    if (!cookie.empty()) page.headers = {{"Cookie", cookie}};
    return http::send(page).value();
  };
  EXPECT_EQ(get("").status, 403);
  EXPECT_EQ(get("?token=wrong").status, 403);
  EXPECT_EQ(get("", "tavrel-outbox=wrong").status, 403);
  // The link a person opens: it leaves the token in a cookie, not the address bar.
  const auto opened = get("?token=" + token);
  EXPECT_EQ(opened.status, 303);
  EXPECT_EQ(opened.header("location"), "/__/outbox");
  const std::string cookie = opened.header("set-cookie");
  EXPECT_TRUE(cookie.starts_with("tavrel-outbox=" + token + ";")) << cookie;
  EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
  EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos);
  const auto page = get("", "theme=dark; tavrel-outbox=" + token);
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("No messages yet."), std::string::npos);
}

TEST(AccountsApi, TheBearerSchemeIsReadWithoutRegardToCase) {
  CloudProcess cloud;
  for (const std::string scheme : {"Bearer", "bearer", "BEARER"}) {
    http::Request request;
    request.method = "POST";
    request.url = cloud.documents_url() + ":runQuery";
    request.headers = {{"Content-Type", "application/json"}, {"Authorization", scheme + " " + cloud.token("sam")}};
    request.body =
        Json{{"structuredQuery",
              {{"from", {{{"collectionId", "sessionJoins"}}}},
               {"where",
                {{"fieldFilter",
                  {{"field", {{"fieldPath", "userId"}}}, {"op", "EQUAL"}, {"value", {{"stringValue", "sam"}}}}}}}}}}
            .dump();
    EXPECT_EQ(http::send(request).value().status, 200) << scheme;
  }
}

TEST(AccountsApi, HungModelCallsHoldUpNoSignUp) {
  // A model that takes the calls and never answers.
  const int model = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(model, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  listen(model, 16);
  socklen_t length = sizeof address;
  getsockname(model, reinterpret_cast<sockaddr*>(&address), &length);
  CloudProcess cloud({"--ai-provider", "openai", "--ai-model", "m", "--ai-base-url",
                      "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port))});
  std::vector<std::jthread> callers;
  for (int i = 0; i < 4; ++i)
    callers.emplace_back([&] {
      http::Request request;
      request.method = "POST";
      request.url = cloud.base_url() + "/analyzeProcesses";
      request.body = R"({"processes":[]})";
      request.total_timeout = std::chrono::seconds(3);
      (void)http::send(request);
    });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Accounts api{cloud};
  auto up = api.post("accounts:signUp", {{"email", "tom@example.test"}, {"password", "secret1"}});
  EXPECT_EQ(up.status, 200) << up.body;
  for (auto& c : callers) c.join();
  close(model);
}

}  // namespace
}  // namespace tavrel::cloud
