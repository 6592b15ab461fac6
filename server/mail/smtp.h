// Delivery through an SMTP server (libcurl), for deployments with a mail
// service. The password is kept in memory only and never logged.
#pragma once

#include <string>

#include "server/mail/mailer.h"

namespace tavrel::cloud::mail {

struct SmtpOptions {
  std::string url;  // smtp://host:587 (STARTTLS) or smtps://host:465
  std::string username;
  std::string password;
  std::string from;  // "Name <address>"
  // STARTTLS is required unless the server is on this machine and the
  // configuration says otherwise.
  bool require_tls = true;
};

class Smtp final : public Mailer {
 public:
  explicit Smtp(SmtpOptions options) : options_(std::move(options)) {}
  Status send(const Message& message) override;

 private:
  SmtpOptions options_;
};

// The address inside "Name <address>", or the text itself.
std::string bare_address(const std::string& mailbox);

}  // namespace tavrel::cloud::mail
