// /sendEmail: delivers a session invitation. It is not an open relay: it
// sends only the invitation, its subject and body made here from the
// session record and the request, to an address that a session record
// created in the last hour invites, a bounded number of times per address
// and per inviting account.
#pragma once

#include "server/auth/account_store.h"
#include "server/auth/attempt_limiter.h"
#include "server/mail/mailer.h"
#include "server/net/http.h"
#include "server/store/engine/document_store.h"

namespace tavrel::cloud::functions {

class SendEmail {
 public:
  SendEmail(store::DocumentStore& store, auth::AccountStore& accounts, mail::Mailer& mailer)
      : store_(store), accounts_(accounts), mailer_(mailer) {}

  net::Reply handle(const net::Request& request);

 private:
  // The session record the invitation is for, when it is recent and
  // invites this address (in lower case).
  store::DocumentRef inviting_record(const std::string& session_id, const std::string& address);

  store::DocumentStore& store_;
  auth::AccountStore& accounts_;
  mail::Mailer& mailer_;
  auth::AttemptLimiter per_address_{10, 3600};
  auth::AttemptLimiter per_inviter_{30, 3600};
  auth::AttemptLimiter per_client_{60, 60};
};

}  // namespace tavrel::cloud::functions
