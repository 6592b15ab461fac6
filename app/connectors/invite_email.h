// The invitation e-mail: its fixed HTML body, and the request that asks the
// deployment's /sendEmail function to deliver it.
#pragma once

#include <optional>
#include <string>

#include "app/connectors/cloud_call.h"
#include "common/mail/invitation.h"

namespace tavrel::connectors {

struct EmailPayload {
  std::string to;
  std::string session_id;
  std::string session_name;
  std::string inviter_name;
  std::optional<std::string> session_password;
};

inline constexpr std::string_view kInvitationSubject = invitation::kSubject;

// The body, values inserted as given: the interviewer writes to their own
// candidate, and the password in the body is the point of the message.
std::string invitation_body(const EmailPayload& payload);

// POST {functions base URL}/sendEmail; "✅ Email sent successfully" or an
// error text beginning "❌ ".
CloudCall<std::string> send_invite_email(const std::string& functions_base_url, const EmailPayload& payload);

}  // namespace tavrel::connectors
