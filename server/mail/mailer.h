// Delivery of e-mail. A failed delivery is reported to the caller, never
// dropped silently.
#pragma once

#include <string>

#include "common/result.h"

namespace tavrel::cloud::mail {

struct Message {
  std::string to;
  std::string subject;
  std::string html;
  std::string text;  // plain-text alternative
};

class Mailer {
 public:
  virtual ~Mailer() = default;
  virtual Status send(const Message& message) = 0;
};

}  // namespace tavrel::cloud::mail
