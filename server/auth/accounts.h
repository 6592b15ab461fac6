// The accounts service: e-mail and password accounts with the requests and
// answers of the public accounts API (Identity Toolkit v1), so its clients
// work unchanged. Every method is safe to call from worker threads.
#pragma once

#include <map>
#include <string>

#include "server/auth/account_store.h"
#include "server/auth/attempt_limiter.h"
#include "server/auth/failure_backoff.h"
#include "server/auth/id_token.h"
#include "server/mail/mailer.h"

namespace tavrel::cloud::auth {

struct AccountsOptions {
  std::string project_id;
  std::string api_key;
  // Where the e-mail action links point: the origin serving /__/auth/action.
  std::string public_origin;
  // Off by default: a password reset for an unknown address answers
  // success and sends nothing, so the API does not reveal who has an account.
  bool reveal_unknown_accounts = false;
  // Each sign-up costs a password hash: more from one client address in an
  // hour are refused before any hashing.
  size_t sign_ups_per_hour = 20;
};

class Accounts {
 public:
  Accounts(AccountStore& store, const SigningKey& key, mail::Mailer& mailer, AccountsOptions options);

  // Counts a sign-up from `client`, or refuses it; called before its hash
  // is queued, so a flood is turned away at once.
  ApiStatus admit_sign_up(const std::string& client);
  ApiResult<Json> sign_up(const Json& body);
  ApiResult<Json> sign_in(const Json& body, const std::string& client);
  ApiResult<Json> send_oob_code(const Json& body, const std::string& client);
  ApiResult<Json> update(const Json& body);
  ApiResult<Json> reset_password(const Json& body);
  ApiResult<Json> lookup(const Json& body);
  ApiResult<Json> refresh(const Json& body);

  // For the action pages: what a link's code is for, and applying it.
  ApiResult<std::string> check_code(const std::string& code, ActionKind kind);
  ApiResult<std::string> apply_verification(const std::string& code);
  ApiResult<std::string> apply_password_reset(const std::string& code, const std::string& new_password);

  const AccountsOptions& options() const { return options_; }

 private:
  Json session_tokens(const Account& account, int64_t auth_time);
  std::string id_token(const Account& account, int64_t auth_time);
  ApiResult<Account> account_of_token(const Json& body);
  ApiResult<ActionCode> usable_code(const std::string& code, ActionKind kind);
  Status send_action_mail(const Account& account, ActionKind kind);

  AccountStore& store_;
  const SigningKey& key_;
  mail::Mailer& mailer_;
  AccountsOptions options_;
  FailureBackoff sign_in_failures_;
  AttemptLimiter sign_ups_by_client_;
  // Keyed by the asker: an owner proven by their token, or a mailbox and
  // the client asking for it, so a stranger's requests never use up the
  // owner's.
  AttemptLimiter mails_{5, 60 * 60};
};

}  // namespace tavrel::cloud::auth
