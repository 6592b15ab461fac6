#include "server/auth/accounts.h"

#include "common/text/ascii.h"

#include <chrono>
#include <regex>

#include "common/time/clock.h"
#include "server/auth/display_name.h"
#include "server/auth/password_hash.h"
#include "server/mail/html_escape.h"
#include "server/mail/unlinked_text.h"

namespace tavrel::cloud::auth {
namespace {

constexpr int64_t kIdTokenLifetime = 3600;
constexpr int64_t kVerifyLifetime = 3 * 24 * 3600;
constexpr int64_t kResetLifetime = 3600;

int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The public API puts its error codes in the message.
ApiError code(const std::string& message) { return ApiError::invalid_argument(message); }

std::string text(const Json& body, const char* name) {
  auto it = body.find(name);
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool valid_email(const std::string& email) {
  static const std::regex shape(R"([^@\s]+@[^@\s]+\.[^@\s]+)");
  return email.size() <= 254 && std::regex_match(email, shape);
}

Json user_record(const Account& a) {
  Json user = {{"localId", a.uid},
               {"email", a.email},
               {"emailVerified", a.email_verified},
               {"passwordUpdatedAt", a.password_updated_at_ms},
               {"providerUserInfo",
                {{{"providerId", "password"}, {"email", a.email}, {"federatedId", a.email}, {"rawId", a.email}}}},
               {"validSince", std::to_string(a.password_updated_at_ms / 1000)},
               {"lastLoginAt", std::to_string(a.last_login_at_ms)},
               {"createdAt", std::to_string(a.created_at_ms)}};
  if (!a.display_name.empty()) {
    user["displayName"] = a.display_name;
    user["providerUserInfo"][0]["displayName"] = a.display_name;
  }
  if (a.disabled) user["disabled"] = true;
  return user;
}

}  // namespace

Accounts::Accounts(AccountStore& store, const SigningKey& key, mail::Mailer& mailer, AccountsOptions options)
    : store_(store),
      key_(key),
      mailer_(mailer),
      options_(std::move(options)),
      sign_ups_by_client_(options_.sign_ups_per_hour, 60 * 60) {
  dummy_hash();  // made now rather than in the first unknown address's sign-in
}

std::string Accounts::id_token(const Account& a, int64_t auth_time) {
  const int64_t now = time::now_seconds();
  Json claims = {{"iss", issuer_for(options_.project_id)},
                 {"aud", options_.project_id},
                 {"auth_time", auth_time},
                 {"user_id", a.uid},
                 {"sub", a.uid},
                 {"iat", now},
                 {"exp", now + kIdTokenLifetime},
                 {"email", a.email},
                 {"email_verified", a.email_verified},
                 {"firebase", {{"identities", {{"email", {a.email}}}}, {"sign_in_provider", "password"}}}};
  if (!a.display_name.empty()) claims["name"] = a.display_name;
  return key_.sign(claims);
}

Json Accounts::session_tokens(const Account& a, int64_t auth_time) {
  const std::string refresh = random_token();
  store_.add_refresh_token(token_hash(refresh), a.uid, auth_time);
  return {
      {"idToken", id_token(a, auth_time)}, {"refreshToken", refresh}, {"expiresIn", std::to_string(kIdTokenLifetime)}};
}

ApiResult<Account> Accounts::account_of_token(const Json& body) {
  const std::string token = text(body, "idToken");
  if (token.empty()) return code("MISSING_ID_TOKEN");
  auto claims = key_.verify(token, options_.project_id, time::now_seconds());
  if (!claims) return code(claims.failure().message == "TOKEN_EXPIRED" ? "TOKEN_EXPIRED" : "INVALID_ID_TOKEN");
  auto account = store_.by_uid(claims.value().uid);
  if (!account) return code("USER_NOT_FOUND");
  if (account->disabled) return code("USER_DISABLED");
  return *account;
}

ApiStatus Accounts::admit_sign_up(const std::string& client) {
  const int64_t now = time::now_seconds();
  if (sign_ups_by_client_.blocked(client, now)) return code("TOO_MANY_ATTEMPTS_TRY_LATER");
  sign_ups_by_client_.record(client, now);
  return Done{};
}

ApiResult<Json> Accounts::sign_up(const Json& body) {
  const std::string email = text(body, "email"), password = text(body, "password");
  if (email.empty()) return code("MISSING_EMAIL");
  if (!valid_email(email)) return code("INVALID_EMAIL");
  if (password.empty()) return code("MISSING_PASSWORD");
  if (password.size() < 6) return code("WEAK_PASSWORD : Password should be at least 6 characters");
  if (auto name = check_display_name(text(body, "displayName")); !name) return name.failure();
  if (store_.by_email(email)) return code("EMAIL_EXISTS");
  auto hash = hash_password(password);
  if (!hash) return ApiError::internal("INTERNAL_ERROR");

  Account account;
  account.uid = random_id(28);
  account.email = tavrel::text::ascii_lower(email);
  account.display_name = text(body, "displayName");
  account.password_hash = *hash;
  account.created_at_ms = account.last_login_at_ms = account.password_updated_at_ms = now_ms();
  if (auto created = store_.create(account); !created) return created.failure();

  Json answer = {{"kind", "identitytoolkit#SignupNewUserResponse"}, {"email", account.email}, {"localId", account.uid}};
  answer.update(session_tokens(account, time::now_seconds()));
  return answer;
}

ApiResult<Json> Accounts::sign_in(const Json& body, const std::string& client) {
  const std::string email = text(body, "email"), password = text(body, "password");
  if (email.empty()) return code("INVALID_EMAIL");
  if (password.empty()) return code("MISSING_PASSWORD");
  const int64_t now = time::now_seconds();
  const std::string account_key = tavrel::text::ascii_lower(email);
  const auto attempted = FailureBackoff::Clock::now();
  if (sign_in_failures_.wait(account_key, client, attempted) > FailureBackoff::Clock::duration::zero())
    return code(
        "TOO_MANY_ATTEMPTS_TRY_LATER : Access to this account has been temporarily disabled due to many "
        "failed login attempts. You can immediately restore it by resetting your password or you can try "
        "again later.");
  auto account = store_.by_email(email);
  // The same answer, after the same work, whether the address is unknown or
  // the password wrong.
  if (!password_opens(account ? &account->password_hash : nullptr, password)) {
    sign_in_failures_.record_failure(account_key, client, attempted);
    return code("INVALID_LOGIN_CREDENTIALS");
  }
  if (account->disabled) return code("USER_DISABLED");
  sign_in_failures_.clear(account_key, client);
  // The password is at hand only now: a hash of older parameters is renewed.
  if (needs_rehash(account->password_hash))
    if (auto renewed = hash_password(password)) account->password_hash = *renewed;
  account->last_login_at_ms = now_ms();
  store_.update(*account);

  Json answer = {{"kind", "identitytoolkit#VerifyPasswordResponse"},
                 {"localId", account->uid},
                 {"email", account->email},
                 {"displayName", account->display_name},
                 {"registered", true}};
  answer.update(session_tokens(*account, now));
  return answer;
}

Status Accounts::send_action_mail(const Account& a, ActionKind kind) {
  const std::string raw = random_token();
  const int64_t lifetime = kind == ActionKind::VerifyEmail ? kVerifyLifetime : kResetLifetime;
  store_.add_action_code(token_hash(raw), {a.uid, kind, time::now_seconds() + lifetime, false});
  const std::string mode = kind == ActionKind::VerifyEmail ? "verifyEmail" : "resetPassword";
  const std::string link = options_.public_origin + "/__/auth/action?mode=" + mode + "&oobCode=" + raw;
  // The name is the account holder's choice: nothing of it may read as a link.
  const std::string name = a.display_name.empty() ? "there" : mail::unlinked_text(a.display_name);
  mail::Message m;
  m.to = a.email;
  if (kind == ActionKind::VerifyEmail) {
    m.subject = "Verify your email for Tavrel";
    m.text = "Hello " + name + ",\n\nOpen this link to verify your email address for Tavrel:\n\n" + link +
             "\n\nThe link works once and for 3 days. If you did not create a Tavrel account, ignore this email.\n";
    m.html = "<p>Hello " + html_escape(name) +
             ",</p><p>Open this link to verify your email address for Tavrel:</p>"
             "<p><a href=\"" +
             html_escape(link) +
             "\">Verify my email address</a></p>"
             "<p>The link works once and for 3 days. If you did not create a Tavrel account, ignore this email.</p>";
  } else {
    m.subject = "Reset your password for Tavrel";
    m.text = "Hello " + name + ",\n\nOpen this link to choose a new password for your Tavrel account:\n\n" + link +
             "\n\nThe link works once and for 1 hour. If you did not ask to reset your password, ignore this email.\n";
    m.html = "<p>Hello " + html_escape(name) +
             ",</p><p>Open this link to choose a new password for your Tavrel "
             "account:</p><p><a href=\"" +
             html_escape(link) +
             "\">Reset my password</a></p>"
             "<p>The link works once and for 1 hour. If you did not ask to reset your password, ignore this email.</p>";
  }
  return mailer_.send(m);
}

ApiResult<Json> Accounts::send_oob_code(const Json& body, const std::string& client) {
  const std::string type = text(body, "requestType");
  const Json answer_kind = "identitytoolkit#GetOobConfirmationCodeResponse";
  std::optional<Account> account;
  ActionKind kind;
  std::string asker;
  if (type == "VERIFY_EMAIL") {
    auto owner = account_of_token(body);
    if (!owner) return owner.failure();
    account = owner.value();
    kind = ActionKind::VerifyEmail;
    asker = "owner " + account->uid;
  } else if (type == "PASSWORD_RESET") {
    const std::string email = text(body, "email");
    if (email.empty()) return code("MISSING_EMAIL");
    if (!valid_email(email)) return code("INVALID_EMAIL");
    // Counted whether or not the address has an account, which the limit
    // would otherwise tell.
    asker = "reset " + tavrel::text::ascii_lower(email) + " from " + client;
    if (mails_.blocked(asker, time::now_seconds())) return code("TOO_MANY_ATTEMPTS_TRY_LATER");
    mails_.record(asker, time::now_seconds());
    account = store_.by_email(email);
    if (!account) {
      if (options_.reveal_unknown_accounts) return code("EMAIL_NOT_FOUND");
      return Json{{"kind", answer_kind}, {"email", tavrel::text::ascii_lower(email)}};
    }
    kind = ActionKind::ResetPassword;
  } else {
    return code("INVALID_REQ_TYPE : " + type);
  }
  if (kind == ActionKind::VerifyEmail) {
    if (mails_.blocked(asker, time::now_seconds())) return code("TOO_MANY_ATTEMPTS_TRY_LATER");
    mails_.record(asker, time::now_seconds());
  }
  if (auto sent = send_action_mail(*account, kind); !sent)
    return ApiError::unavailable("EMAIL_DELIVERY_FAILED : " + sent.error());
  return Json{{"kind", answer_kind}, {"email", account->email}};
}

ApiResult<ActionCode> Accounts::usable_code(const std::string& raw, ActionKind kind) {
  if (raw.empty()) return code("MISSING_OOB_CODE");
  auto stored = store_.action_code(token_hash(raw));
  if (!stored || stored->used || stored->kind != kind) return code("INVALID_OOB_CODE");
  if (stored->expires_at <= time::now_seconds()) return code("EXPIRED_OOB_CODE");
  return *stored;
}

ApiResult<std::string> Accounts::check_code(const std::string& raw, ActionKind kind) {
  auto stored = usable_code(raw, kind);
  if (!stored) return stored.failure();
  auto account = store_.by_uid(stored.value().uid);
  if (!account) return code("USER_NOT_FOUND");
  return account->email;
}

ApiResult<std::string> Accounts::apply_verification(const std::string& raw) {
  auto stored = usable_code(raw, ActionKind::VerifyEmail);
  if (!stored) return stored.failure();
  auto account = store_.by_uid(stored.value().uid);
  if (!account) return code("USER_NOT_FOUND");
  store_.use_action_code(token_hash(raw));
  account->email_verified = true;
  store_.update(*account);
  return account->email;
}

ApiResult<std::string> Accounts::apply_password_reset(const std::string& raw, const std::string& new_password) {
  if (new_password.size() < 6) return code("WEAK_PASSWORD : Password should be at least 6 characters");
  auto stored = usable_code(raw, ActionKind::ResetPassword);
  if (!stored) return stored.failure();
  auto account = store_.by_uid(stored.value().uid);
  if (!account) return code("USER_NOT_FOUND");
  auto hash = hash_password(new_password);
  if (!hash) return ApiError::internal("INTERNAL_ERROR");
  store_.use_action_code(token_hash(raw));
  account->password_hash = *hash;
  account->password_updated_at_ms = now_ms();
  // Opening the link proves the mailbox: the address counts as verified.
  account->email_verified = true;
  store_.update(*account);
  store_.revoke_refresh_tokens(account->uid);
  sign_in_failures_.clear_account(tavrel::text::ascii_lower(account->email));
  return account->email;
}

ApiResult<Json> Accounts::update(const Json& body) {
  if (body.contains("oobCode")) {
    auto email = apply_verification(text(body, "oobCode"));
    if (!email) return email.failure();
    auto account = store_.by_email(email.value());
    return Json{{"kind", "identitytoolkit#SetAccountInfoResponse"},
                {"localId", account->uid},
                {"email", account->email},
                {"emailVerified", true}};
  }
  auto account = account_of_token(body);
  if (!account) return account.failure();
  Account a = account.value();
  if (body.contains("displayName")) {
    if (auto name = check_display_name(text(body, "displayName")); !name) return name.failure();
    a.display_name = text(body, "displayName");
  }
  if (body.contains("deleteAttribute"))
    for (const auto& attribute : body["deleteAttribute"])
      if (attribute == "DISPLAY_NAME") a.display_name.clear();
  store_.update(a);
  Json answer = {{"kind", "identitytoolkit#SetAccountInfoResponse"},
                 {"localId", a.uid},
                 {"email", a.email},
                 {"displayName", a.display_name},
                 {"emailVerified", a.email_verified},
                 {"providerUserInfo", user_record(a)["providerUserInfo"]}};
  if (body.value("returnSecureToken", false)) {
    auto claims = key_.verify(text(body, "idToken"), options_.project_id, time::now_seconds());
    const int64_t auth_time = claims.value().all.value("auth_time", time::now_seconds());
    answer.update(session_tokens(a, auth_time));
  }
  return answer;
}

ApiResult<Json> Accounts::reset_password(const Json& body) {
  const std::string raw = text(body, "oobCode");
  if (!body.contains("newPassword")) {
    auto email = check_code(raw, ActionKind::ResetPassword);
    if (!email) return email.failure();
    return Json{
        {"kind", "identitytoolkit#ResetPasswordResponse"}, {"email", email.value()}, {"requestType", "PASSWORD_RESET"}};
  }
  auto email = apply_password_reset(raw, text(body, "newPassword"));
  if (!email) return email.failure();
  return Json{
      {"kind", "identitytoolkit#ResetPasswordResponse"}, {"email", email.value()}, {"requestType", "PASSWORD_RESET"}};
}

ApiResult<Json> Accounts::lookup(const Json& body) {
  auto account = account_of_token(body);
  if (!account) return account.failure();
  return Json{{"kind", "identitytoolkit#GetAccountInfoResponse"}, {"users", {user_record(account.value())}}};
}

ApiResult<Json> Accounts::refresh(const Json& body) {
  const std::string grant = text(body, "grant_type");
  const std::string refresh = text(body, "refresh_token");
  if (grant.empty()) return code("MISSING_GRANT_TYPE");
  if (grant != "refresh_token") return code("INVALID_GRANT_TYPE");
  if (refresh.empty()) return code("MISSING_REFRESH_TOKEN");
  auto stored = store_.refresh_token(token_hash(refresh));
  if (!stored) return code("INVALID_REFRESH_TOKEN");
  auto account = store_.by_uid(stored->first);
  if (!account) return code("USER_NOT_FOUND");
  if (account->disabled) return code("USER_DISABLED");
  const std::string token = id_token(*account, stored->second);  // the sign-in time stays
  return Json{{"access_token", token},
              {"expires_in", std::to_string(kIdTokenLifetime)},
              {"token_type", "Bearer"},
              {"refresh_token", refresh},
              {"id_token", token},
              {"user_id", account->uid},
              {"project_id", options_.project_id}};
}

}  // namespace tavrel::cloud::auth
