#include "common/mail/invitation.h"

namespace tavrel::invitation {
namespace {

// The fixed text around the values, in order.
constexpr std::string_view kBeforeInviter =
    "\n"
    "    <div style=\"font-family: 'Segoe UI', sans-serif; background-color:#1e1b4b; color:#f3e8ff; padding:24px; "
    "border-radius:12px; max-width:480px; margin:auto; box-shadow: 0 4px 12px rgba(0,0,0,0.3);\">\n"
    "      <h2 style=\"margin-top:0; font-size:22px; font-weight:600;\">\n"
    "        <span style=\"color:#c084fc;\">";
constexpr std::string_view kBeforeName =
    "</span> invited you to a session\n"
    "      </h2>\n"
    "\n"
    "      <p style=\"margin:12px 0;\">\n"
    "        <strong style=\"color:#c4b5fd;\">Session Name:</strong><br />\n"
    "        ";
constexpr std::string_view kBeforeId =
    "\n"
    "      </p>\n"
    "\n"
    "      <p style=\"margin:12px 0;\">\n"
    "        <strong style=\"color:#c4b5fd;\">Session ID:</strong><br />\n"
    "        ";
constexpr std::string_view kBeforePassword =
    "\n"
    "      </p>\n"
    "\n"
    "      ";
constexpr std::string_view kPasswordHead =
    "<p style=\"margin:12px 0;\"><strong style=\"color:#c4b5fd;\">Password:</strong><br />";
constexpr std::string_view kPasswordTail = "</p>";
constexpr std::string_view kEnd =
    "\n"
    "\n"
    "      <p style=\"margin-top:32px; font-size:12px; color:#a78bfa; text-align:center;\">\n"
    "        This invitation was sent from Tavrel.\n"
    "      </p>\n"
    "    </div>\n"
    "    ";

// The text from `at` up to the next `delimiter`, and `at` moved past it.
std::optional<std::string> up_to(std::string_view body, size_t& at, std::string_view delimiter) {
  const size_t end = body.find(delimiter, at);
  if (end == std::string_view::npos) return std::nullopt;
  std::string value(body.substr(at, end - at));
  at = end + delimiter.size();
  return value;
}

}  // namespace

std::string html(const Values& v) {
  std::string body;
  body.append(kBeforeInviter).append(v.inviter_name);
  body.append(kBeforeName).append(v.session_name);
  body.append(kBeforeId).append(v.session_id);
  body.append(kBeforePassword);
  if (v.session_password) body.append(kPasswordHead).append(*v.session_password).append(kPasswordTail);
  body.append(kEnd);
  return body;
}

std::optional<Values> read_html(std::string_view body) {
  if (!body.starts_with(kBeforeInviter) || !body.ends_with(kEnd)) return std::nullopt;
  size_t at = kBeforeInviter.size();
  Values values;
  auto inviter = up_to(body, at, kBeforeName);
  auto name = inviter ? up_to(body, at, kBeforeId) : std::nullopt;
  auto id = name ? up_to(body, at, kBeforePassword) : std::nullopt;
  if (!id || at > body.size() - kEnd.size()) return std::nullopt;
  values = {std::move(*inviter), std::move(*name), std::move(*id), std::nullopt};
  const std::string_view block = body.substr(at, body.size() - kEnd.size() - at);
  if (!block.empty()) {
    if (block.size() < kPasswordHead.size() + kPasswordTail.size() || !block.starts_with(kPasswordHead) ||
        !block.ends_with(kPasswordTail))
      return std::nullopt;
    values.session_password =
        std::string(block.substr(kPasswordHead.size(), block.size() - kPasswordHead.size() - kPasswordTail.size()));
  }
  return values;
}

}  // namespace tavrel::invitation
