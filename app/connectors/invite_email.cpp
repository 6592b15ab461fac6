#include "app/connectors/invite_email.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "app/connectors/function_call.h"

namespace tavrel::connectors {

std::string invitation_body(const EmailPayload& p) {
  const std::string password_block =
      p.session_password ? "<p style=\"margin:12px 0;\"><strong style=\"color:#c4b5fd;\">Password:</strong><br />" +
                               *p.session_password + "</p>"
                         : "";
  const std::string lines[] = {
      "",
      "    <div style=\"font-family: 'Segoe UI', sans-serif; background-color:#1e1b4b; color:#f3e8ff; padding:24px; "
      "border-radius:12px; max-width:480px; margin:auto; box-shadow: 0 4px 12px rgba(0,0,0,0.3);\">",
      "      <h2 style=\"margin-top:0; font-size:22px; font-weight:600;\">",
      "        <span style=\"color:#c084fc;\">" + p.inviter_name + "</span> invited you to a session",
      "      </h2>",
      "",
      "      <p style=\"margin:12px 0;\">",
      "        <strong style=\"color:#c4b5fd;\">Session Name:</strong><br />",
      "        " + p.session_name,
      "      </p>",
      "",
      "      <p style=\"margin:12px 0;\">",
      "        <strong style=\"color:#c4b5fd;\">Session ID:</strong><br />",
      "        " + p.session_id,
      "      </p>",
      "",
      "      " + password_block,
      "",
      "      <p style=\"margin-top:32px; font-size:12px; color:#a78bfa; text-align:center;\">",
      "        This invitation was sent from Tavrel.",
      "      </p>",
      "    </div>",
      "    ",
  };
  std::string body;
  for (size_t i = 0; i < std::size(lines); ++i) {
    if (i > 0) body += '\n';
    body += lines[i];
  }
  return body;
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
