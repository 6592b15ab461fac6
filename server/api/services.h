// What the endpoints work with, built once at start-up.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "server/auth/accounts.h"
#include "server/auth/verified_tokens.h"
#include "server/catalog/known_tools.h"
#include "server/mail/outbox.h"
#include "server/net/http.h"
#include "server/rules/access_policy.h"
#include "server/store/queries/change_feed.h"

namespace tavrel::cloud::api {

struct Services {
  store::DocumentStore& store;
  store::ChangeFeed& feed;
  rules::AccessPolicy& policy;
  auth::VerifiedTokens& tokens;
  std::string api_key;
  auth::Accounts& accounts;
  mail::Outbox* outbox;           // when mail goes to the outbox folder
  std::string outbox_token = {};  // the key to /__/outbox
  // The hosted functions by path ("/sendEmail"), all answering POST.
  std::vector<std::pair<std::string, net::Handler>> functions = {};
  // What GET /v1/catalog/knownTools serves; none answers 404.
  catalog::KnownTools* known_tools = nullptr;
  // Everything under /rooms/ (the self-hosted video rooms), when there are any.
  net::Handler rooms = {};

  const store::Database& database() const { return store.database(); }
};

// The caller named by the request's bearer token, or an anonymous caller
// when there is none. A token that does not verify is refused, as is a
// wrong API key.
ApiResult<rules::Caller> caller_of(Services& services, const net::Request& request);

// "Now" as the store reports read times.
std::string read_time();

}  // namespace tavrel::cloud::api
