// /sendEmail: delivers a session invitation. It is not an open relay: it
// mails only an address that a session record created in the last hour
// invites, a bounded number of times per address.
#pragma once

#include "server/auth/attempt_limiter.h"
#include "server/mail/mailer.h"
#include "server/net/http.h"
#include "server/store/engine/document_store.h"

namespace tavrel::cloud::functions {

class SendEmail {
 public:
  SendEmail(store::DocumentStore& store, mail::Mailer& mailer) : store_(store), mailer_(mailer) {}

  net::Reply handle(const net::Request& request);

 private:
  bool invited_recently(const std::string& address);

  store::DocumentStore& store_;
  mail::Mailer& mailer_;
  auth::AttemptLimiter per_address_{10, 3600};
  auth::AttemptLimiter per_client_{60, 60};
};

}  // namespace tavrel::cloud::functions
