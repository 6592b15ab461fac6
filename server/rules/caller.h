#pragma once

#include <optional>
#include <string>

#include "server/auth/id_token.h"

namespace tavrel::cloud::rules {

// Who is asking. Only a verified e-mail address counts as signed in.
struct Caller {
  std::optional<auth::Claims> claims;

  bool signed_in() const { return claims && claims->email_verified; }
  const std::string& uid() const {
    static const std::string kNobody;
    return signed_in() ? claims->uid : kNobody;
  }
  // The verified address; empty for anyone not signed in.
  const std::string& email() const {
    static const std::string kNone;
    return signed_in() ? claims->email : kNone;
  }
};

}  // namespace tavrel::cloud::rules
