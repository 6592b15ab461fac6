// The default transport for a machine without a mail server: each message is
// written as an RFC 5322 .eml file into a folder, where a local user (or a
// test) reads it.
#pragma once

#include <filesystem>
#include <mutex>
#include <vector>

#include "server/mail/mailer.h"

namespace tavrel::cloud::mail {

struct OutboxEntry {
  std::string file;  // name inside the outbox folder
  std::string to;
  std::string subject;
  std::string date;
  std::vector<std::string> links;  // the http(s) links of the message
};

class Outbox final : public Mailer {
 public:
  Outbox(std::filesystem::path folder, std::string from) : folder_(std::move(folder)), from_(std::move(from)) {}

  Status send(const Message& message) override;
  // Newest first.
  std::vector<OutboxEntry> list() const;

 private:
  std::filesystem::path folder_;
  std::string from_;
  mutable std::mutex mutex_;
};

// The message as an RFC 5322 text: headers, then a multipart/alternative
// body with text and HTML parts, base64-encoded so no line is too long.
std::string format_message(const Message& message, const std::string& from, const std::string& date,
                           const std::string& message_id);

}  // namespace tavrel::cloud::mail
