#include "app/connectors/invite_email.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "app/connectors/function_call.h"

namespace tavrel::connectors {

std::string invitation_body(const EmailPayload& p) {
  return invitation::html({p.inviter_name, p.session_name, p.session_id, p.session_password});
}

CloudCall<std::string> send_invite_email(const std::string& functions_base_url, const EmailPayload& payload) {
  const nlohmann::ordered_json body = {
      {"html", invitation_body(payload)}, {"subject", kInvitationSubject}, {"to", payload.to}};
  return {function_request(functions_base_url, "/sendEmail", body, std::chrono::seconds(120)),
          [](const Result<http::Response>& response) -> Result<std::string> {
            if (!response) return Error{"❌ Failed to call sendEmail: " + outside_text(response.error())};
            // Only the status counts: a body that broke off after a 2xx is not read.
            if (is_success(response.value())) return std::string("✅ Email sent successfully");
            return Error{"❌ sendEmail failed: " + body_text(response.value())};
          }};
}

}  // namespace tavrel::connectors
